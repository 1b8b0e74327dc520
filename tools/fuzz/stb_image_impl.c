/* The picture decoder compiled into the fuzz programs, so the fuzzer sees
   and checks its code (the game links the system's compiled copy). */
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
