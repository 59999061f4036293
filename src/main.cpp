#include "automation/App.h"

int main(int argc, char** argv) { return gq::runApp(argc, argv); }
