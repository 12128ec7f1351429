// Which pixels of an image are opaque, so that an irregular picture takes only the touches
// that land on its visible shape. The image's alpha is read once when the tester is made.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class HitTester {
  public:
    HitTester(int width, int height, std::vector<std::uint8_t> alpha, int threshold);

    // Whether the pixel at (x from the left, y from the top) is opaque: its alpha is above
    // the threshold. Points outside the image are not.
    bool operator()(float x, float y) const;
    int getWidth() const { return width_; }
    int getHeight() const { return height_; }

  private:
    int width_;
    int height_;
    std::vector<std::uint8_t> alpha_;
    int threshold_;
};

using HitTesterPtr = std::shared_ptr<const HitTester>;

namespace HitTest {

// Images larger than this on a side are refused.
constexpr int kMaxSide = 4096;

// The tester of a PNG image found through the search list; a pixel counts as opaque when
// its alpha is above `alphaThreshold` (0 to 255). Null when the file is missing, is no PNG,
// or is larger than kMaxSide.
HitTesterPtr loadFile(const std::string& image, int alphaThreshold = 0);
// The same from the bytes of a PNG file.
HitTesterPtr loadData(const std::string& bytes, int alphaThreshold = 0);

}  // namespace HitTest
}  // namespace eng
