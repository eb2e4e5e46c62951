// An animated WebP written frame by frame through libwebp's animation
// encoder, so the frames need not all be held at once.
#pragma once

#include <string>
#include <vector>

struct WebPAnimEncoder;

class WebpAnimation {
public:
    // Frames are width x height RGB rows read bottom first, as GL gives
    // them; they are stored outWidth wide, the height kept in proportion.
    WebpAnimation(int width, int height, int outWidth, float quality);
    ~WebpAnimation();

    // The frame shows from timestampMs until the next one's timestamp.
    bool add(const std::vector<unsigned char>& bottomUpRgb, int timestampMs);
    // Writes the file; endMs is when the last frame stops showing.
    bool finish(const std::string& path, int endMs);

    WebpAnimation(const WebpAnimation&) = delete;
    WebpAnimation& operator=(const WebpAnimation&) = delete;

private:
    int width, height, outWidth, outHeight;
    float quality;
    WebPAnimEncoder* encoder = nullptr;
    std::vector<unsigned char> topDown;
};
