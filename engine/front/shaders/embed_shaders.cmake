# The renderer's GLSL sources live here as .glsl files and are compiled into
# the front end as C++ strings: `embed_shaders(target)` generates
# engine/front/shaders/embedded.h (one `const char* const` per file, named
# after it: mesh.vert.glsl is `shaders::kMeshVert`) and its source at build
# time. Editing a .glsl regenerates and rebuilds them; a new .glsl is picked
# up at the next configure (the glob is CONFIGURE_DEPENDS).
#
# Run as a script (cmake -P) it does the generating: OUT_DIR, and SOURCES as
# a list joined by "|".

# mesh.vert.glsl -> kMeshVert
function(_embedded_shader_name file out_var)
  get_filename_component(base "${file}" NAME)
  string(REGEX REPLACE "\\.glsl$" "" base "${base}")
  string(REGEX REPLACE "[._-]" ";" parts "${base}")
  set(name "k")
  foreach(part IN LISTS parts)
    string(SUBSTRING "${part}" 0 1 head)
    string(SUBSTRING "${part}" 1 -1 tail)
    string(TOUPPER "${head}" head)
    string(APPEND name "${head}${tail}")
  endforeach()
  set(${out_var} "${name}" PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE)
  string(REPLACE "|" ";" sources "${SOURCES}")
  set(header "// Generated from engine/front/shaders/*.glsl by embed_shaders.cmake.\n#pragma once\n\nnamespace engine::front::shaders {\n\n")
  set(body "// Generated from engine/front/shaders/*.glsl by embed_shaders.cmake.\n#include \"engine/front/shaders/embedded.h\"\n\nnamespace engine::front::shaders {\n\n")
  foreach(file IN LISTS sources)
    _embedded_shader_name("${file}" name)
    file(READ "${file}" text)
    if(text MATCHES "\\)glsl\"")
      message(FATAL_ERROR "${file}: contains )glsl\", which would end its C++ string")
    endif()
    get_filename_component(base "${file}" NAME)
    string(APPEND header "extern const char* const ${name};  // ${base}\n")
    string(APPEND body "const char* const ${name} = R\"glsl(${text})glsl\";\n\n")
  endforeach()
  string(APPEND header "\n}  // namespace engine::front::shaders\n")
  string(APPEND body "}  // namespace engine::front::shaders\n")
  # The header changes only with the set of files: written only then, so
  # that editing a shader rebuilds its strings and not their users.
  file(WRITE "${OUT_DIR}/embedded.h.new" "${header}")
  file(COPY_FILE "${OUT_DIR}/embedded.h.new" "${OUT_DIR}/embedded.h" ONLY_IF_DIFFERENT)
  file(REMOVE "${OUT_DIR}/embedded.h.new")
  file(WRITE "${OUT_DIR}/embedded.cpp" "${body}")
  return()
endif()

set(_EMBED_SHADERS_SCRIPT "${CMAKE_CURRENT_LIST_FILE}")
set(_EMBED_SHADERS_DIR "${CMAKE_CURRENT_LIST_DIR}")

function(embed_shaders target)
  file(GLOB sources CONFIGURE_DEPENDS "${_EMBED_SHADERS_DIR}/*.glsl")
  list(SORT sources)
  set(root "${CMAKE_CURRENT_BINARY_DIR}/embedded_shaders")
  set(out_dir "${root}/engine/front/shaders")
  string(REPLACE ";" "|" joined "${sources}")
  add_custom_command(
    OUTPUT "${out_dir}/embedded.h" "${out_dir}/embedded.cpp"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${out_dir}"
    COMMAND "${CMAKE_COMMAND}" "-DOUT_DIR=${out_dir}" "-DSOURCES=${joined}" -P "${_EMBED_SHADERS_SCRIPT}"
    DEPENDS ${sources} "${_EMBED_SHADERS_SCRIPT}"
    COMMENT "Embedding the renderer's shaders"
    VERBATIM)
  target_sources(${target} PRIVATE "${out_dir}/embedded.h" "${out_dir}/embedded.cpp")
  target_include_directories(${target} PRIVATE "${root}")
endfunction()
