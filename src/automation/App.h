#pragma once
// The program: reads the command line, composes the platform from a backend (SDL's window, or
// the headless one, which still measures text and draws screenshots through SDL), builds the
// game root on it, and runs the backend's loop, with the script if one is named.

namespace gq {

int runApp(int argc, char** argv);

}  // namespace gq
