// Times the image readers on the town's own pictures: each file decoded many
// times through the loader, and the mean time of one decode printed.
//   plexton-image-bench [rounds] [file...]
// Without files it reads the two TGA pictures from the build tree's
// Textures/Objects, which is where it runs from.
#include "render/ImageDecode.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    int rounds = argc > 1 ? std::atoi(argv[1]) : 300;
    if (rounds < 1) {
        std::fprintf(stderr, "usage: plexton-image-bench [rounds] [file...]\n");
        return 2;
    }
    std::vector<std::string> files(argv + (argc > 1 ? 2 : 1), argv + argc);
    if (files.empty()) files = {"Textures/Objects/tree4.tga", "Textures/Objects/gorillaClean.tga"};

    int status = 0;
    for (const std::string& file : files) {
        int type = imageTypeOf(file.c_str());
        int width = 0, height = 0;
        unsigned long checksum = 0;
        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < rounds; ++i) {
            unsigned char* pixels = loadImage(file.c_str(), type, width, height);
            if (!pixels) {
                std::fprintf(stderr, "%s: does not decode\n", file.c_str());
                status = 1;
                break;
            }
            // Keeps the decode from being optimised away, and tells a changed
            // result apart between two builds.
            for (long k = 0; k < static_cast<long>(width) * height * 4; k += 61) checksum = checksum * 31 + pixels[k];
            delete[] pixels;
        }
        double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        std::printf("%-40s %4dx%-4d %8.3f ms per decode  (checksum %lx, %d rounds)\n", file.c_str(), width, height,
                    ms / rounds, checksum, rounds);
    }
    return status;
}
