// Writes the seed corpus of the image loader's fuzz target into the
// directory given as the only argument: a small PNG for each colour type
// and bit depth libpng widens to RGBA (with and without transparency,
// interlaced, with a gamma chunk) and a small JPEG for each way libjpeg is
// asked to store one (grey, colour at two samplings, progressive, with
// restart markers, arithmetic coded, CMYK). Build and run it by hand when
// the corpus is to be remade:
//   c++ -std=c++17 fuzz/MakeImageCorpus.cpp -o /tmp/make-corpus -lpng -ljpeg && /tmp/make-corpus fuzz/corpus/image
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <jpeglib.h>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

struct PngSeed {
    const char* name;
    int colourType;
    int bitDepth;
    bool interlaced;
    int transparency; // 0 none; palette: entries made half clear; grey or RGB: a colour key
    bool gamma;
};

// Samples of a width x height picture at the bit depth, packed as libpng
// wants its rows: a pattern that uses every sample value range.
Bytes pngRow(int width, int channels, int bitDepth, int row, int paletteSize) {
    Bytes out;
    const int samples = width * channels;
    if (bitDepth < 8) {
        // A palette index must stay below the palette's size; grey samples may use the whole range
        // of the bit depth.
        const int perByte = 8 / bitDepth, limit = paletteSize ? paletteSize : 1 << bitDepth;
        // Rounds up to whole bytes, so five 4-bit samples take three. The zero fill matters
        // because the loop only ORs bits in.
        out.assign(static_cast<size_t>((samples + perByte - 1) / perByte), 0);
        for (int i = 0; i < samples; ++i) {
            const int value = (i * 3 + row) % limit;
            // The leftmost sample goes into the highest bits, as PNG requires. At 4 bits the shift
            // is 4, then 0, so row 0 with samples 0, 3, 6, 9, 12 becomes 03 69 C0.
            out[static_cast<size_t>(i / perByte)] |=
                static_cast<std::uint8_t>(value << (8 - bitDepth * (i % perByte + 1)));
        }
        return out;
    }
    for (int i = 0; i < samples; ++i) {
        const int value = paletteSize ? (i + row) % paletteSize : (i * 37 + row * 101) & 0xFF;
        out.push_back(static_cast<std::uint8_t>(value));
        // 16-bit samples are stored high byte first. The low byte is made to differ from the high
        // one, as in 25 7F, so a mix-up of the two changes the picture.
        if (bitDepth == 16) out.push_back(static_cast<std::uint8_t>(value ^ 0x5A));
    }
    return out;
}

bool writePng(const std::string& path, const PngSeed& seed) {
    const int width = 5, height = 3;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // With no error handler given, libpng reports a fatal error by jumping back here, where setjmp
    // then returns non-zero. This branch therefore has to release everything opened so far: both
    // structs and the file.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, width, height, seed.bitDepth, seed.colourType,
                 seed.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    int paletteSize = 0;
    if (seed.colourType == PNG_COLOR_TYPE_PALETTE) {
        // Gives 2, 4 or 16 colours for depths 1, 2 and 4, and 16 for depth 8 as well, which keeps
        // the count within the two 16-entry arrays below.
        paletteSize = 1 << (seed.bitDepth < 4 ? seed.bitDepth : 4);
        png_color palette[16];
        for (int i = 0; i < paletteSize; ++i)
            palette[i] = {static_cast<png_byte>(i * 16), static_cast<png_byte>(255 - i * 16), static_cast<png_byte>(i * 7)};
        png_set_PLTE(png, info, palette, paletteSize);
        if (seed.transparency) {
            png_byte alphas[16];
            // Alphas rise in steps of 60, so three entries get 0, 60 and 120. Palette entries past
            // the count stay opaque. The count must not exceed paletteSize.
            for (int i = 0; i < seed.transparency; ++i) alphas[i] = static_cast<png_byte>(i * 60);
            png_set_tRNS(png, info, alphas, seed.transparency, nullptr);
        }
    } else if (seed.transparency) {
        png_color_16 key = {};
        key.gray = key.red = 1;
        key.green = 2;
        key.blue = 3;
        png_set_tRNS(png, info, nullptr, 0, &key);
    }
    if (seed.gamma) png_set_gAMA(png, info, 1.0);
    // Writes the header and the chunks that come before the pixels, so the palette, transparency
    // and gamma have to be set by now.
    png_write_info(png, info);
    // A palette picture has one sample per pixel, the index, whatever its colours hold.
    const int channels = seed.colourType == PNG_COLOR_TYPE_GRAY || seed.colourType == PNG_COLOR_TYPE_PALETTE ? 1
                         : seed.colourType == PNG_COLOR_TYPE_GRAY_ALPHA                                    ? 2
                         : seed.colourType == PNG_COLOR_TYPE_RGB                                           ? 3
                                                                                                            : 4;
    std::vector<Bytes> rows;
    std::vector<png_bytep> pointers;
    for (int row = 0; row < height; ++row) rows.push_back(pngRow(width, channels, seed.bitDepth, row, paletteSize));
    for (Bytes& row : rows) pointers.push_back(row.data());
    // Takes the whole picture at once and makes the interlace passes itself, so interlaced seeds
    // need no rows of their own. The pointers refer into rows, which must stay alive until this
    // returns.
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0;
}

struct JpegSeed {
    const char* name;
    J_COLOR_SPACE space;
    int components;
    bool progressive;
    bool fullChroma; // 4:4:4 instead of the default 4:2:0
    int restartRows;
    bool arithmetic;
};

bool writeJpeg(const std::string& path, const JpegSeed& seed) {
    // Neither side is a multiple of 8, so blocks at the right and bottom edges are only partly
    // covered by the picture.
    const int width = 19, height = 11;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    // The error manager must be in place before the compressor is created, since creation can
    // already report errors. The standard one ends the process on a fatal error, so a false result
    // here comes from opening or closing the file.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = width;
    info.image_height = height;
    info.input_components = seed.components;
    info.in_color_space = seed.space;
    // Picks its settings from the input colour space, which must be set first. It also resets
    // sampling, scans, restarts and coding, so the seed's own choices have to follow it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 80, TRUE);
    // The default for colour input gives luma factors of 2 x 2 against 1 x 1 for chroma; making
    // them all 1 leaves chroma at full resolution.
    if (seed.fullChroma)
        for (int c = 0; c < info.num_components; ++c) info.comp_info[c].h_samp_factor = info.comp_info[c].v_samp_factor = 1;
    if (seed.progressive) jpeg_simple_progression(&info);
    info.restart_in_rows = seed.restartRows;
    info.arith_code = seed.arithmetic ? TRUE : FALSE;
    jpeg_start_compress(&info, TRUE);
    Bytes row(static_cast<size_t>(width) * seed.components);
    // jpeg_write_scanlines advances next_scanline, which both ends the loop and varies the
    // pattern: row 0 starts at 0, row 1 at 29.
    while (info.next_scanline < info.image_height) {
        for (size_t i = 0; i < row.size(); ++i) row[i] = static_cast<std::uint8_t>(i * 13 + info.next_scanline * 29);
        JSAMPROW pointer = row.data();
        jpeg_write_scanlines(&info, &pointer, 1);
    }
    // Writes out what is still buffered and the end marker, so it has to come before the file is
    // closed.
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return std::fclose(file) == 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s corpus-directory\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    // Depth and colour type must form a pair that PNG allows: RGB and the alpha types take only 8
    // or 16 bits, a palette at most 8.
    const PngSeed pngs[] = {
        {"grey-1", PNG_COLOR_TYPE_GRAY, 1, false, 0, false},
        {"grey-4", PNG_COLOR_TYPE_GRAY, 4, false, 0, false},
        {"grey-8-key", PNG_COLOR_TYPE_GRAY, 8, false, 1, false},
        {"grey-16", PNG_COLOR_TYPE_GRAY, 16, false, 0, false},
        {"grey-alpha-8", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, 0, false},
        {"grey-alpha-16", PNG_COLOR_TYPE_GRAY_ALPHA, 16, true, 0, false},
        {"palette-1", PNG_COLOR_TYPE_PALETTE, 1, false, 0, false},
        {"palette-2-clear", PNG_COLOR_TYPE_PALETTE, 2, false, 3, false},
        {"palette-4", PNG_COLOR_TYPE_PALETTE, 4, true, 0, false},
        {"palette-8-clear", PNG_COLOR_TYPE_PALETTE, 8, false, 5, false},
        {"rgb-8", PNG_COLOR_TYPE_RGB, 8, false, 0, false},
        {"rgb-8-interlaced-gamma", PNG_COLOR_TYPE_RGB, 8, true, 0, true},
        {"rgb-16-key", PNG_COLOR_TYPE_RGB, 16, false, 1, false},
        {"rgba-8", PNG_COLOR_TYPE_RGB_ALPHA, 8, false, 0, false},
        {"rgba-16", PNG_COLOR_TYPE_RGB_ALPHA, 16, false, 0, true},
    };
    // The component count must match the colour space: 1 for grey, 3 for RGB, 4 for CMYK. It also
    // sets the row's length in bytes.
    const JpegSeed jpegs[] = {
        {"grey", JCS_GRAYSCALE, 1, false, false, 0, false},
        {"colour-420", JCS_RGB, 3, false, false, 0, false},
        {"colour-444", JCS_RGB, 3, false, true, 0, false},
        {"colour-progressive", JCS_RGB, 3, true, false, 0, false},
        {"grey-progressive", JCS_GRAYSCALE, 1, true, false, 0, false},
        {"colour-restarts", JCS_RGB, 3, false, false, 1, false},
        {"colour-arithmetic", JCS_RGB, 3, false, false, 0, true},
        {"cmyk", JCS_CMYK, 4, false, true, 0, false},
    };
    // Stops at the first file that fails and leaves those already written in place.
    for (const PngSeed& seed : pngs)
        if (!writePng(dir + "/" + seed.name + ".png", seed)) {
            std::fprintf(stderr, "cannot write %s\n", seed.name);
            return 1;
        }
    for (const JpegSeed& seed : jpegs)
        if (!writeJpeg(dir + "/" + seed.name + ".jpg", seed)) {
            std::fprintf(stderr, "cannot write %s\n", seed.name);
            return 1;
        }
    return 0;
}
