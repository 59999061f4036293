#pragma once
// The program's entry as SDL wants it: on Android and iOS (and Windows) SDL's own start-up
// calls the program's main, which this header renames to SDL_main; on a Linux desktop main
// stays the C library's. The file with main includes this and defines
// `int main(int argc, char* argv[])`, the signature SDL's renaming expects.

#include <SDL_main.h>
