#pragma once
// The program: reads the command line, builds the platform (the window or the headless one),
// the game root, and runs the loop or the script.

namespace gq {

int runApp(int argc, char** argv);

}  // namespace gq
