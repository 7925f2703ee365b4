#pragma once
// toylaunch --balance: every car x hero x mode played by the bot over
// worker processes (the game's own binary in its worker mode), gathered
// into DIR/balance.json, DIR/balance.md and the plots.
namespace app {

// True when the command line asks for a balance run or is a balance worker.
bool isBalanceCommand(int argc, char** argv);
// Runs it; the exit code (2 for a refused command line).
int runBalance(int argc, char** argv);

}  // namespace app
