#include "build_info.h"
#include "runner/runner.h"

int main(int argc, char** argv) { return rf::run_game(argc, argv, {ROADFIRE_VERSION, ROADFIRE_COMMIT}); }
