// Build-time generator: the blend of every text/skin channel pair (256 x 256 values,
// skin-major) as the initialiser list the panel compiles in, written from BlendChannel
// itself. Computing it at run time took the start a few milliseconds of exp and log.
#include "panel/BlendChannel.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: datorka-blendtable OUT.inc\n");
        return 2;
    }
    std::FILE* out = std::fopen(argv[1], "w");
    if (!out) {
        std::fprintf(stderr, "datorka-blendtable: cannot write %s\n", argv[1]);
        return 1;
    }
    std::fprintf(out, "// Written by datorka-blendtable: BlendChannel(text, skin) at [skin * 256 + text].\n");
    for (int k = 0; k < 256; ++k) {
        for (int t = 0; t < 256; ++t)
            std::fprintf(out, "%d,%s", BlendChannel(t, k), t % 32 == 31 ? "\n" : "");
    }
    if (std::fclose(out) != 0) {
        std::fprintf(stderr, "datorka-blendtable: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
