/*
 * Turns bottom-up RGB frames into an animated WebP, flipping, scaling and encoding each as it
 * arrives. Frames go in by rising timestamp, and finish comes once, after the last. If the encoder
 * could not be made, it stays null and both calls return false.
 */
#include "WebpAnimation.h"

#include <webp/encode.h>
#include <webp/mux.h>

#include <cstdio>
#include <cstring>

// The stored height is rounded down: 800 x 601 at width 400 becomes 400 x 300.
WebpAnimation::WebpAnimation(int width, int height, int outWidth, float quality)
    : width(width), height(height), outWidth(outWidth), outHeight(height * outWidth / width), quality(quality) {
    WebPAnimEncoderOptions options;
    if (!WebPAnimEncoderOptionsInit(&options)) return;
    options.anim_params.loop_count = 0; // forever
    options.anim_params.bgcolor = 0xFFFFFFFFu;
    encoder = WebPAnimEncoderNew(outWidth, outHeight, &options);
}

WebpAnimation::~WebpAnimation() {
    if (encoder) WebPAnimEncoderDelete(encoder);
}

bool WebpAnimation::add(const std::vector<unsigned char>& bottomUpRgb, int timestampMs) {
    if (!encoder || bottomUpRgb.size() != static_cast<size_t>(width) * height * 3) return false;
    const size_t row = static_cast<size_t>(width) * 3;
    topDown.resize(bottomUpRgb.size());
    // WebP wants the top row first, so row 0 is copied from row height - 1.
    for (int y = 0; y < height; ++y) std::memcpy(&topDown[y * row], &bottomUpRgb[(height - 1 - y) * row], row);

    WebPConfig config;
    WebPPicture picture;
    if (!WebPConfigInit(&config) || !WebPPictureInit(&picture)) return false;
    config.quality = quality;
    config.method = 6; // slowest and smallest; the result is the same on every run
    picture.use_argb = 1;
    picture.width = width;
    picture.height = height;
    // Each step runs only if the one before succeeded; the picture is freed either way.
    bool good = WebPPictureImportRGB(&picture, topDown.data(), static_cast<int>(row)) &&
                (outWidth == width || WebPPictureRescale(&picture, outWidth, outHeight)) &&
                WebPAnimEncoderAdd(encoder, &picture, timestampMs, &config);
    if (!good) std::fprintf(stderr, "webp: %s\n", WebPAnimEncoderGetError(encoder));
    WebPPictureFree(&picture);
    return good;
}

bool WebpAnimation::finish(const std::string& path, int endMs) {
    // A null frame adds no picture: its timestamp closes the last frame and so sets how long that
    // one shows.
    if (!encoder || !WebPAnimEncoderAdd(encoder, nullptr, endMs, nullptr)) return false;
    WebPData data;
    WebPDataInit(&data);
    if (!WebPAnimEncoderAssemble(encoder, &data)) {
        std::fprintf(stderr, "webp: %s\n", WebPAnimEncoderGetError(encoder));
        return false;
    }
    FILE* file = std::fopen(path.c_str(), "wb");
    bool good = file && std::fwrite(data.bytes, 1, data.size, file) == data.size;
    // Buffered bytes may reach the disk only on closing, so a failed close counts as a failed
    // write.
    if (file && std::fclose(file) != 0) good = false;
    WebPDataClear(&data);
    return good;
}
