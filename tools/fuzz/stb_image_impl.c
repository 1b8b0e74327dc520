/* The picture decoder compiled into the fuzz programs and the sanitizer
   build, so the sanitizers see and check its code (the normal game build
   links the system's compiled copy). */
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
