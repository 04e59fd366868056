#include "panel/RotateBlend.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {
constexpr QRgb kWhite = 0xffffffffu;

// One channel of the bilinear sample; the two halves are rounded separately (on bit 31
// of each 64-bit product): (a >> 32) + bit 31 of a is (a + 2^31) >> 32.
Q_ALWAYS_INLINE std::uint32_t bilinearChannel(
    std::uint32_t c00, std::uint32_t c01, std::uint32_t c10, std::uint32_t c11, std::uint32_t fx, std::uint32_t fy)
{
    const std::uint32_t gx = 65535u - fx;
    const std::uint32_t top = c00 * gx + c10 * fx;
    const std::uint32_t bottom = c01 * gx + c11 * fx;
    const std::uint64_t a = std::uint64_t(bottom) * fy;
    const std::uint64_t b = std::uint64_t(top) * (65535u - fy);
    return std::uint32_t(((a + 0x80000000u) >> 32) + ((b + 0x80000000u) >> 32));
}

// Every text/skin channel pair of the blend, written by the build from BlendChannel
// itself, so the table cannot disagree with the formula. Indexed skin-major: the paper's
// few skin values keep the lookups within a few cache lines per skin value.
constexpr std::uint8_t kBlendTable[256 * 256] = {
#include "BlendTable.inc"
};

Q_ALWAYS_INLINE QRgb bilinear(QRgb p00, QRgb p01, QRgb p10, QRgb p11, std::uint32_t fx, std::uint32_t fy)
{
    const std::uint32_t r = bilinearChannel(qRed(p00), qRed(p01), qRed(p10), qRed(p11), fx, fy);
    const std::uint32_t g = bilinearChannel(qGreen(p00), qGreen(p01), qGreen(p10), qGreen(p11), fx, fy);
    const std::uint32_t b = bilinearChannel(qBlue(p00), qBlue(p01), qBlue(p10), qBlue(p11), fx, fy);
    return 0xff000000u | (r << 16) | (g << 8) | b;
}

Q_ALWAYS_INLINE bool nearWhite(QRgb p)
{
    return qRed(p) >= 254 && qGreen(p) >= 254 && qBlue(p) >= 254;
}

Q_ALWAYS_INLINE QRgb blendWithTable(const std::uint8_t* table, QRgb t, QRgb k)
{
    if (nearWhite(t))
        return k | 0xff000000u;
    const std::uint32_t r = table[(qRed(k) << 8) | qRed(t)];
    const std::uint32_t g = table[(qGreen(k) << 8) | qGreen(t)];
    const std::uint32_t b = table[(qBlue(k) << 8) | qBlue(t)];
    return 0xff000000u | (r << 16) | (g << 8) | b;
}

// A view of a 32-bit picture: row pointers without per-pixel allocation.
struct Pixels {
    const QRgb* base = nullptr;
    qsizetype stride = 0; // in pixels
    int width = 0;
    int height = 0;

    explicit Pixels(const QImage& img)
        : base(reinterpret_cast<const QRgb*>(img.constBits()))
        , stride(img.bytesPerLine() / 4)
        , width(img.width())
        , height(img.height())
    {
    }
    const QRgb* row(int y) const { return base + stride * y; }
    QRgb at(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= width || y >= height)
            return kWhite;
        return row(y)[x];
    }
};

// The four samples of (u, v); outside the picture they are white.
Q_ALWAYS_INLINE void samplesAt(
    const Pixels& src, unsigned lastU, unsigned lastV, int u, int v, QRgb& p00, QRgb& p01, QRgb& p10, QRgb& p11)
{
    if (unsigned(u) < lastU && unsigned(v) < lastV) {
        const QRgb* r0 = src.row(v) + u;
        const QRgb* r1 = r0 + src.stride;
        p00 = r0[0];
        p10 = r0[1];
        p01 = r1[0];
        p11 = r1[1];
    } else {
        p00 = src.at(u, v);
        p10 = src.at(u + 1, v);
        p01 = src.at(u, v + 1);
        p11 = src.at(u + 1, v + 1);
    }
}

QImage asRgb32(const QImage& img)
{
    if (img.format() == QImage::Format_RGB32)
        return img; // shared, no copy
    return img.convertToFormat(QImage::Format_RGB32);
}

// Margin of the flag arrays around the picture: blocks a little outside it are white.
constexpr int kPad = 4;

// Which pixels of the source are not white, and where they lie. The flags become block
// flags in place: 1 when any of (u, v) .. (u + 1, v + 1) is not white.
struct DarkPixels {
    int stride = 0; // width + 2 * kPad
    std::vector<std::uint8_t>& blocks;
    int minU = 0, maxU = -1, minV = 0, maxV = -1; // bounding box, empty when maxU < minU

    bool empty() const { return maxU < minU; }
    std::uint8_t block(int u, int v) const
    {
        return blocks[std::size_t(v + kPad) * std::size_t(stride) + std::size_t(u + kPad)];
    }
};

// The flag array is kept from call to call: its pages stay mapped, so a render does not
// pay for fresh memory (the rotation runs on every change of the displayed day).
std::vector<std::uint8_t>& flagBuffer()
{
    thread_local std::vector<std::uint8_t> buffer;
    return buffer;
}

// One row of flags: 1 where the pixel is not white. Returns whether any was set.
bool flagRow(const QRgb* row, int width, std::uint8_t* out)
{
    int u = 0;
    std::uint8_t any = 0;
#if defined(__SSE2__)
    const __m128i alpha = _mm_set1_epi32(int(0xff000000u));
    const __m128i white = _mm_set1_epi32(-1);
    const __m128i one = _mm_set1_epi8(1);
    __m128i anyv = _mm_setzero_si128();
    for (; u + 16 <= width; u += 16) {
        const __m128i* p = reinterpret_cast<const __m128i*>(row + u);
        const __m128i a = _mm_cmpeq_epi32(_mm_or_si128(_mm_loadu_si128(p), alpha), white);
        const __m128i b = _mm_cmpeq_epi32(_mm_or_si128(_mm_loadu_si128(p + 1), alpha), white);
        const __m128i c = _mm_cmpeq_epi32(_mm_or_si128(_mm_loadu_si128(p + 2), alpha), white);
        const __m128i d = _mm_cmpeq_epi32(_mm_or_si128(_mm_loadu_si128(p + 3), alpha), white);
        // -1 for white; packing keeps -1 / 0, andnot turns it into 0 / 1.
        const __m128i packed = _mm_packs_epi16(_mm_packs_epi32(a, b), _mm_packs_epi32(c, d));
        const __m128i dark = _mm_andnot_si128(packed, one);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + u), dark);
        anyv = _mm_or_si128(anyv, dark);
    }
    any = _mm_movemask_epi8(_mm_cmpeq_epi8(anyv, _mm_setzero_si128())) != 0xffff;
#endif
    for (; u < width; ++u) {
        out[u] = (row[u] | 0xff000000u) != kWhite;
        any |= out[u];
    }
    return any != 0;
}

DarkPixels findDarkPixels(const Pixels& src)
{
    DarkPixels d { src.width + 2 * kPad, flagBuffer() };
    const int rows = src.height + 2 * kPad;
    d.blocks.assign(std::size_t(d.stride) * std::size_t(rows), 0);
    d.minU = src.width;
    for (int v = 0; v < src.height; ++v) {
        std::uint8_t* f = d.blocks.data() + std::size_t(v + kPad) * std::size_t(d.stride) + kPad;
        if (!flagRow(src.row(v), src.width, f))
            continue;
        if (d.maxV < 0)
            d.minV = v;
        d.maxV = v;
        int first = 0, last = src.width - 1;
        while (!f[first])
            ++first;
        while (!f[last])
            --last;
        d.minU = std::min(d.minU, first);
        d.maxU = std::max(d.maxU, last);
    }
    if (d.empty())
        return d;
    // In place, in increasing order: each block reads only flags at or after its own
    // index, which are not yet overwritten.
    const std::size_t n = d.blocks.size() - std::size_t(d.stride) - 1;
    std::uint8_t* b = d.blocks.data();
    const std::size_t stride = std::size_t(d.stride);
    std::size_t i = 0;
#if defined(__SSE2__)
    for (; i + 16 <= n; i += 16) {
        const __m128i top = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i)),
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i + 1)));
        const __m128i bottom = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i + stride)),
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i + stride + 1)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(b + i), _mm_or_si128(top, bottom));
    }
#endif
    for (; i < n; ++i)
        b[i] = b[i] | b[i + 1] | b[i + stride] | b[i + stride + 1];
    return d;
}

// The columns x of one output row where value0 + x * step / 65536 may lie in [lo, hi]
// (as an integer part): a superset, widened by two pixels against rounding.
void narrow(std::int64_t value0, std::int32_t step, int lo, int hi, int& xa, int& xb)
{
    const double l = double(lo) * 65536.0 - double(value0);
    const double r = double(hi + 1) * 65536.0 - double(value0);
    if (step == 0) {
        if (l > 0 || r <= 0)
            xb = xa; // never
        return;
    }
    double a = l / step, b = r / step;
    if (a > b)
        std::swap(a, b);
    xa = std::max(xa, int(std::max(std::floor(a) - 2, -1.0)));
    xb = std::min(xb, int(std::min(std::ceil(b) + 2, 1e9)));
}

} // namespace

QRgb BilinearPixel(QRgb p00, QRgb p01, QRgb p10, QRgb p11, std::uint32_t fx, std::uint32_t fy)
{
    return bilinear(p00, p01, p10, p11, fx, fy);
}

QRgb BlendPixel(QRgb text, QRgb skin)
{
    if (nearWhite(text))
        return skin | 0xff000000u;
    return 0xff000000u | (std::uint32_t(BlendChannel(qRed(text), qRed(skin))) << 16)
        | (std::uint32_t(BlendChannel(qGreen(text), qGreen(skin))) << 8) | BlendChannel(qBlue(text), qBlue(skin));
}

RotationConstants RotationFor(int angle)
{
    const double theta = -double(angle) * std::numbers::pi / 1800.0;
    return { std::int32_t(std::cos(theta) * 65536.0), std::int32_t(std::sin(theta) * 65536.0) };
}

void RotateBlend(QImage& destination, const QImage& source, const QImage* skin, int angle)
{
    QImage skin32;
    if (skin) {
        if (skin->isNull())
            return;
        skin32 = asRgb32(*skin);
        if (skin32.isNull())
            return;
    }
    if (source.isNull())
        return;
    const QImage source32 = asRgb32(source);
    if (source32.isNull())
        return;

    const int W = skin ? skin32.width() : source32.width();
    const int H = skin ? skin32.height() : source32.height();
    // With a skin the output starts as its copy: pixels whose samples are all white keep it.
    // The destination's memory serves again when it is the output's size and held
    // nowhere else (not even by the source).
    QImage out;
    if (&destination != &source && destination.isDetached() && destination.size() == QSize(W, H)
        && destination.format() == QImage::Format_RGB32 && destination.constBits() != source32.constBits()) {
        out = std::move(destination);
        destination = QImage();
        if (skin)
            for (int y = 0; y < H; ++y)
                std::memcpy(out.scanLine(y), skin32.constScanLine(y), std::size_t(W) * sizeof(QRgb));
    } else {
        out = skin ? skin32.copy() : QImage(W, H, QImage::Format_RGB32);
    }
    if (out.isNull())
        return;

    const Pixels src(source32);
    // Plain copies rather than a structured binding: clang 14 (the fuzz build) cannot
    // capture bindings in the lambdas below.
    const auto rotation = RotationFor(angle);
    const std::int32_t C = rotation.C;
    const std::int32_t S = rotation.S;
    const int cx = W / 2;
    const int cy = H / 2;
    // Samples (u, v) .. (u + 1, v + 1) all lie inside when u < lastU and v < lastV (unsigned).
    const unsigned lastU = unsigned(src.width - 1);
    const unsigned lastV = unsigned(src.height - 1);
    auto rowStart = [&](int y, std::int64_t& X, std::int64_t& Y) {
        // 64-bit accumulators: the same values as 16.16 for any picture, without overflow.
        X = std::int64_t(cx) * 65536 - std::int64_t(cx) * C - std::int64_t(y - cy) * S;
        Y = std::int64_t(cy) * 65536 - std::int64_t(cx) * S + std::int64_t(y - cy) * C;
    };

    if (!skin) {
        for (int y = 0; y < H; ++y) {
            std::int64_t X, Y;
            rowStart(y, X, Y);
            QRgb* o = reinterpret_cast<QRgb*>(out.scanLine(y));
            for (int x = 0; x < W; ++x, X += C, Y += S) {
                QRgb p00, p01, p10, p11;
                samplesAt(src, lastU, lastV, int(X >> 16), int(Y >> 16), p00, p01, p10, p11);
                o[x] = bilinear(p00, p01, p10, p11, std::uint32_t(X & 0xffff), std::uint32_t(Y & 0xffff));
            }
        }
        destination = out;
        return;
    }

    // Four white samples interpolate to 254 or 255, which leaves the skin as it is; only
    // output pixels that sample a non-white source pixel need the bilinear and the blend.
    const DarkPixels dark = findDarkPixels(src);
    if (!dark.empty()) {
        const std::uint8_t* table = kBlendTable;
        std::vector<int> columns(static_cast<std::size_t>(W));
        for (int y = 0; y < H; ++y) {
            std::int64_t X0, Y0;
            rowStart(y, X0, Y0);
            // Columns whose block may touch the bounding box of the non-white pixels.
            int xa = 0, xb = W;
            narrow(X0, C, dark.minU - 1, dark.maxU, xa, xb);
            narrow(Y0, S, dark.minV - 1, dark.maxV, xa, xb);
            if (xa >= xb)
                continue;
            // u and v are linear in x, so the ends bound the whole span; the flag arrays'
            // margin covers the widening.
            auto inFlags = [&](int x) {
                const int u = int((X0 + std::int64_t(x) * C) >> 16);
                const int v = int((Y0 + std::int64_t(x) * S) >> 16);
                return u >= -kPad && v >= -kPad && u + 1 < src.width + kPad && v + 1 < src.height + kPad;
            };
            std::size_t n = 0;
            if (inFlags(xa) && inFlags(xb - 1)) {
                // Branch-free gathering of the columns to compute.
                std::int64_t X = X0 + std::int64_t(xa) * C;
                std::int64_t Y = Y0 + std::int64_t(xa) * S;
                for (int x = xa; x < xb; ++x, X += C, Y += S) {
                    columns[n] = x;
                    n += dark.block(int(X >> 16), int(Y >> 16));
                }
            } else {
                for (int x = xa; x < xb; ++x)
                    columns[n++] = x; // compute them all: still exact, only slower
            }
            QRgb* o = reinterpret_cast<QRgb*>(out.scanLine(y));
            for (std::size_t i = 0; i < n; ++i) {
                const int x = columns[i];
                const std::int64_t X = X0 + std::int64_t(x) * C;
                const std::int64_t Y = Y0 + std::int64_t(x) * S;
                QRgb p00, p01, p10, p11;
                samplesAt(src, lastU, lastV, int(X >> 16), int(Y >> 16), p00, p01, p10, p11);
                const QRgb value = bilinear(p00, p01, p10, p11, std::uint32_t(X & 0xffff), std::uint32_t(Y & 0xffff));
                o[x] = blendWithTable(table, value, o[x]);
            }
        }
    }
    destination = out;
}
