#pragma once
// The pictures an Image can name. Everything is generated at start-up; the
// game ships no image files.
//
// Icons are square drawings that keep their aspect inside the element's
// rectangle (centred). The element's colour multiplies them, so white keeps
// their own colours.
//
//   coin coins jetpack rocket heart heart_empty web star star_empty stars mine
//   basket break lock check cross close gear play pause home restart
//   arrow_left arrow_right arrow_up arrow_down trophy cart gift video
//   sound_on sound_off music hand car hero leaderboard medal bolt clock plus
//   info magnet pin ball gem wasp crown target globe shield hourglass
//
// Panels are drawn to the element's full rectangle at any size, with rounded
// corners, a soft shadow and a bevel; the element's colour tints them, so the
// neutral ones (panel, button, pill, circle...) take any colour:
//
//   panel panel_dark panel_light panel_wood
//   button button_green button_blue button_red button_yellow button_orange
//   button_purple button_grey button_round
//   pill bar_bg bar_fill badge tab circle ring rounded white shadow glow
//   vignette gradient dim
//   joystick_base joystick_handle toggle_on toggle_off slider_track
//   slider_fill slider_handle checkbox
//
// An empty picture draws a plain rectangle in the element's colour, rounded
// by Image::cornerRadius. An unknown name draws the same, and is logged once.
#include <cstdint>
#include <string_view>
#include <vector>

namespace engine::front {

const std::vector<std::string_view>& iconNames();
const std::vector<std::string_view>& panelNames();
bool isIcon(std::string_view name);
bool isPanel(std::string_view name);

// An icon drawn at size x size pixels, premultiplied RGBA, rows from the top.
// Empty if the name is not an icon. everyPixel takes a distance at every
// pixel instead of skipping the blocks wholly in or out of a shape: the same
// picture, slower, to check the skipping against.
std::vector<uint8_t> drawIcon(std::string_view name, int size, bool everyPixel = false);

}  // namespace engine::front
