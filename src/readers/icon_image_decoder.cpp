// One stored icon image into pixels. PNG goes through Qt; the classic DIB form (a
// BITMAPINFOHEADER, colour table, XOR bitmap and AND mask, both bottom-up) is decoded here
// because no image reader takes it without the surrounding ICO directory.
#include "readers/byte_view.h"
#include "readers/icon_group.h"
#include "readers/icon_loader.h"

#include <QByteArrayView>
#include <QtEndian>

#include <algorithm>
#include <vector>

namespace corvella::readers {

namespace {

constexpr std::uint32_t dibHeaderSize = 40;
constexpr std::uint32_t compressionNone = 0;
// Icons stop at 256 pixels; this only keeps a lying header from asking for a huge image.
constexpr int maxDibSide = 1024;

std::uint64_t rowStride(std::uint64_t width, unsigned bitCount)
{
    return (width * bitCount + 31) / 32 * 4;
}

int expandFiveBits(unsigned value)
{
    return static_cast<int>((value & 0x1F) * 255 / 31);
}

class DibDecoder {
public:
    explicit DibDecoder(std::string_view data) : dib_(data) {}

    QImage decode()
    {
        if (!readHeader() || !readPalette())
            return {};
        pixels_ = headerSize_ + paletteEntries_ * 4;
        if (!dib_.has(pixels_, rowStride(width_, bitCount_) * height_))
            return {};

        QImage image(width_, height_, QImage::Format_ARGB32);
        if (image.isNull())
            return {};
        QRgb allPixels = 0; // every pixel or-ed together, to tell whether any alpha is set
        for (int y = 0; y < height_; ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            if (bitCount_ == 32) {
                allPixels |= copyTrueColourRow(line, y);
                continue;
            }
            for (int x = 0; x < width_; ++x) {
                line[x] = pixel(x, y);
                allPixels |= line[x];
            }
        }
        const bool anyAlpha = qAlpha(allPixels) != 0;
        // A 32-bit image that carries alpha ignores its mask; every other one (also a 32-bit
        // image whose alpha is all zero, as older tools wrote them) takes it from the mask.
        if (bitCount_ != 32 || !anyAlpha)
            applyMask(image);
        return image;
    }

private:
    bool readHeader()
    {
        if (!dib_.has(0, dibHeaderSize))
            return false;
        headerSize_ = dib_.u32(0);
        width_ = dib_.i32(4);
        const std::int32_t storedHeight = dib_.i32(8); // the XOR bitmap and the mask, stacked
        bitCount_ = dib_.u16(14);
        if (headerSize_ < dibHeaderSize || dib_.u32(16) != compressionNone || width_ <= 0 ||
            width_ > maxDibSide || storedHeight < 2 || storedHeight / 2 > maxDibSide)
            return false;
        height_ = storedHeight / 2;
        return true;
    }

    bool readPalette()
    {
        const std::uint32_t used = dib_.u32(32);
        switch (bitCount_) {
        case 1:
        case 4:
        case 8: paletteEntries_ = used != 0 ? used : 1u << bitCount_; break;
        case 16:
        case 24:
        case 32: paletteEntries_ = used; break;
        default: return false;
        }
        if (!dib_.has(headerSize_, paletteEntries_ * 4))
            return false;
        if (bitCount_ <= 8) {
            const std::uint64_t usable = std::min<std::uint64_t>(paletteEntries_, 1u << bitCount_);
            for (std::uint64_t i = 0; i < usable; ++i) {
                const std::uint64_t entry = headerSize_ + i * 4;
                palette_.push_back(qRgb(dib_.u8(entry + 2), dib_.u8(entry + 1), dib_.u8(entry)));
            }
        }
        return true;
    }

    // The bitmap is stored bottom-up.
    std::uint64_t rowOffset(int y) const
    {
        return pixels_ + std::uint64_t(height_ - 1 - y) * rowStride(width_, bitCount_);
    }

    // A 32-bit row is little-endian BGRA words, which is ARGB32 word for word: the row is
    // checked once instead of every byte of every pixel, as a listing decodes thousands.
    // Returns the row's pixels or-ed together.
    QRgb copyTrueColourRow(QRgb* line, int y) const
    {
        const auto row = dib_.slice(rowOffset(y), std::uint64_t(width_) * 4);
        if (!row) { // cannot happen after decode()'s check; leaves no pixel unwritten
            std::fill_n(line, width_, QRgb(0));
            return 0;
        }
        QRgb all = 0;
        for (int x = 0; x < width_; ++x) {
            line[x] = qFromLittleEndian<quint32>(row->data() + 4 * std::size_t(x));
            all |= line[x];
        }
        return all;
    }

    QRgb pixel(int x, int y) const
    {
        const std::uint64_t row = rowOffset(y);
        switch (bitCount_) {
        case 16: {
            const unsigned value = dib_.u16(row + 2 * std::uint64_t(x));
            return qRgb(expandFiveBits(value >> 10), expandFiveBits(value >> 5),
                        expandFiveBits(value));
        }
        case 24: {
            const std::uint64_t at = row + 3 * std::uint64_t(x);
            return qRgb(dib_.u8(at + 2), dib_.u8(at + 1), dib_.u8(at));
        }
        case 32: {
            const std::uint64_t at = row + 4 * std::uint64_t(x);
            return qRgba(dib_.u8(at + 2), dib_.u8(at + 1), dib_.u8(at), dib_.u8(at + 3));
        }
        default: {
            const std::uint64_t bit = std::uint64_t(x) * bitCount_;
            const unsigned shift = 8 - bitCount_ - bit % 8;
            const unsigned index = (dib_.u8(row + bit / 8) >> shift) & ((1u << bitCount_) - 1);
            return index < palette_.size() ? palette_[index] : qRgb(0, 0, 0);
        }
        }
    }

    // Mask bit 1 means transparent. A mask cut off by the end of the data leaves the image
    // opaque rather than refusing an otherwise readable picture.
    void applyMask(QImage& image) const
    {
        const std::uint64_t stride = rowStride(width_, 1);
        const std::uint64_t mask = pixels_ + rowStride(width_, bitCount_) * height_;
        const bool hasMask = dib_.has(mask, stride * height_);
        for (int y = 0; y < height_; ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            const std::uint64_t row = mask + std::uint64_t(height_ - 1 - y) * stride;
            for (int x = 0; x < width_; ++x) {
                const bool transparent =
                    hasMask && ((dib_.u8(row + x / 8) >> (7 - x % 8)) & 1) != 0;
                line[x] = transparent ? 0 : (line[x] | 0xFF000000u);
            }
        }
    }

    ByteView dib_;
    std::uint32_t headerSize_ = 0;
    int width_ = 0;
    int height_ = 0;
    unsigned bitCount_ = 0;
    std::uint64_t paletteEntries_ = 0;
    std::uint64_t pixels_ = 0;
    std::vector<QRgb> palette_;
};

} // namespace

QImage decodeIconImage(std::string_view data)
{
    if (isPngImage(data)) {
        const QImage png = QImage::fromData(
            QByteArrayView(data.data(), static_cast<qsizetype>(data.size())), "PNG");
        return png.isNull() ? QImage() : png.convertToFormat(QImage::Format_ARGB32);
    }
    return DibDecoder(data).decode();
}

} // namespace corvella::readers
