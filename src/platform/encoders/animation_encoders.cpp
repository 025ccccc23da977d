// The video encoders: a module of their own, so that only an export loads them.

#include "platform/animation_file.h"

#include "platform/handout_error.h"

#include <gif_lib.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <future>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace velkaro {

namespace {

bool endsWith(const std::string& path, const std::string& suffix)
{
    if (path.size() < suffix.size())
        return false;
    return std::equal(suffix.rbegin(), suffix.rend(), path.rbegin(),
                      [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

std::string gifErrorText(int code)
{
    const char* text = GifErrorString(code);
    return text ? text : "GIF error " + std::to_string(code);
}

std::string errorText(int code)
{
    std::array<char, AV_ERROR_MAX_STRING_SIZE> text{};
    av_strerror(code, text.data(), text.size());
    return text.data();
}

// The GIF's colours: up to 255, the most common ones of its first frame, and for every
// colour of 5 bits a channel the nearest of them. Court pictures are a few flat colours
// and their antialiased edges, which this keeps well. The last entry is left for the
// pixels that did not change since the frame before.
class Palette {
public:
    static constexpr int Size = 256;
    static constexpr std::uint8_t Unchanged = Size - 1;

    Palette(const std::uint8_t* pixels, int bytesPerLine, int width, int height)
    {
        std::vector<std::uint32_t> counts(Colours, 0);
        for (int y = 0; y < height; ++y) {
            const std::uint8_t* p = pixels + static_cast<std::ptrdiff_t>(y) * bytesPerLine;
            for (int x = 0; x < width; ++x, p += 4)
                ++counts[key(p)];
        }
        // Black and white stay available for paths and markings drawn later.
        counts[0] = counts[Colours - 1] = UINT32_MAX;
        std::vector<int> keys(Colours);
        for (int k = 0; k < Colours; ++k)
            keys[static_cast<size_t>(k)] = k;
        std::partial_sort(keys.begin(), keys.begin() + Unchanged, keys.end(),
                          [&counts](int a, int b) { return counts[static_cast<size_t>(a)] > counts[static_cast<size_t>(b)]; });
        for (int i = 0; i < Unchanged && counts[static_cast<size_t>(keys[static_cast<size_t>(i)])] > 0; ++i)
            entries_.push_back(keys[static_cast<size_t>(i)]);
        nearest_.resize(Colours);
        for (int k = 0; k < Colours; ++k) {
            int best = 0, bestDistance = INT32_MAX;
            for (size_t i = 0; i < entries_.size(); ++i) {
                const int d = distance(k, entries_[i]);
                if (d < bestDistance)
                    best = static_cast<int>(i), bestDistance = d;
            }
            nearest_[static_cast<size_t>(k)] = static_cast<std::uint8_t>(best);
        }
    }

    std::array<GifColorType, Size> entries() const
    {
        std::array<GifColorType, Size> colours{};
        for (size_t i = 0; i < entries_.size(); ++i) {
            const int k = entries_[i];
            colours[i] = {expand(k >> 10), expand((k >> 5) & 31), expand(k & 31)};
        }
        return colours;
    }

    // The entry for a pixel as a 32-bit 0xffRRGGBB word.
    std::uint8_t index(std::uint32_t pixel) const
    {
        return nearest_[(pixel >> 9 & 0x7c00) | (pixel >> 6 & 0x3e0) | (pixel >> 3 & 0x1f)];
    }

private:
    static constexpr int Colours = 1 << 15;

    static size_t key(const std::uint8_t* bgrx)
    {
        return static_cast<size_t>((bgrx[2] >> 3) << 10 | (bgrx[1] >> 3) << 5 | bgrx[0] >> 3);
    }
    static std::uint8_t expand(int fiveBits) { return static_cast<std::uint8_t>(fiveBits << 3 | fiveBits >> 2); }
    static int distance(int a, int b)
    {
        const int dr = (a >> 10) - (b >> 10), dg = ((a >> 5) & 31) - ((b >> 5) & 31), db = (a & 31) - (b & 31);
        return 3 * dr * dr + 4 * dg * dg + 2 * db * db;
    }

    std::vector<int> entries_;
    std::vector<std::uint8_t> nearest_;
};

// A giflib encoder that writes into memory. Frames are compressed each by an encoder
// of its own, so that several compress at once, and their bytes are written in order.
class GifBytes {
public:
    GifBytes(int width, int height, const std::array<GifColorType, Palette::Size>& colours)
    {
        int error = 0;
        gif_ = EGifOpen(&bytes_, append, &error);
        if (!gif_)
            throw HandoutError(gifErrorText(error));
        // Frame delays and looping are GIF89 extensions.
        EGifSetGifVersion(gif_, true);
        ColorMapObject* map = GifMakeMapObject(Palette::Size, colours.data());
        const int described = map ? EGifPutScreenDesc(gif_, width, height, 8, 0, map) : GIF_ERROR;
        error = map ? gif_->Error : E_GIF_ERR_NOT_ENOUGH_MEM;
        GifFreeMapObject(map);
        if (described != GIF_OK) {
            EGifCloseFile(gif_, nullptr);
            throw HandoutError(gifErrorText(error));
        }
    }
    ~GifBytes() { EGifCloseFile(gif_, nullptr); }
    GifBytes(const GifBytes&) = delete;
    GifBytes& operator=(const GifBytes&) = delete;

    GifFileType* gif() { return gif_; }
    void check(int result) const
    {
        if (result != GIF_OK)
            throw HandoutError(gifErrorText(gif_->Error));
    }
    // The bytes written since the last call.
    std::vector<std::uint8_t> take() { return std::exchange(bytes_, {}); }
    // Ends the file: its last bytes.
    std::vector<std::uint8_t> end()
    {
        int error = 0;
        if (EGifCloseFile(std::exchange(gif_, nullptr), &error) != GIF_OK)
            throw HandoutError(gifErrorText(error));
        return take();
    }

private:
    static int append(GifFileType* gif, const GifByteType* data, int length)
    {
        auto* bytes = static_cast<std::vector<std::uint8_t>*>(gif->UserData);
        bytes->insert(bytes->end(), data, data + length);
        return length;
    }

    std::vector<std::uint8_t> bytes_;
    GifFileType* gif_ = nullptr;
};

// One frame's rectangle of colour entries, ready to be compressed.
struct GifFrame {
    int left, top, width, height;
    int delay;  // hundredths of a second
    std::vector<GifPixelType> pixels;
};

// Two frames shown one after the other, as one frame: the newer one's pixels over the
// older one's, with the older one's delay.
GifFrame overlaid(const GifFrame& older, const GifFrame& newer)
{
    const int left = std::min(older.left, newer.left), top = std::min(older.top, newer.top);
    const int right = std::max(older.left + older.width, newer.left + newer.width);
    const int bottom = std::max(older.top + older.height, newer.top + newer.height);
    GifFrame both{left, top, right - left, bottom - top, older.delay, {}};
    both.pixels.assign(static_cast<size_t>(both.width) * static_cast<size_t>(both.height), Palette::Unchanged);
    for (const GifFrame* frame : {&older, &newer}) {
        for (int y = 0; y < frame->height; ++y) {
            const GifPixelType* from = &frame->pixels[static_cast<size_t>(y) * static_cast<size_t>(frame->width)];
            GifPixelType* to = &both.pixels[static_cast<size_t>(frame->top + y - top) * static_cast<size_t>(both.width) +
                                            static_cast<size_t>(frame->left - left)];
            for (int x = 0; x < frame->width; ++x) {
                if (from[x] != Palette::Unchanged)
                    to[x] = from[x];
            }
        }
    }
    return both;
}

// An animated GIF written with giflib. Each frame after the first holds only the
// rectangle that changed, its unchanged pixels transparent: the compression, which is
// most of the work, sees only what moved, and a frame that repeats the last one costs
// one pixel. Frames are compressed on every processor while the next ones are drawn.
//
// A GIF's delays are whole hundredths of a second, and readers show a delay under
// MinimumDelay as a tenth of a second. Frames that would start less than MinimumDelay
// after the frame before are merged into it, the newest picture shown; the last frame
// waits for the end of the animation, and joins the one before when it would be too
// short. So the GIF lasts the animation's time, rounded to a hundredth.
class GifAnimation : public AnimationFile {
public:
    GifAnimation(std::unique_ptr<AnimationWorkFile> work, int width, int height, int fps)
        : work_(std::move(work)), width_(width), height_(height), fps_(fps),
          inFlight_(std::max(2U, std::thread::hardware_concurrency()))
    {
    }

    void addFrame(const std::uint8_t* pixels, int bytesPerLine) override
    {
        if (!palette_)
            begin(pixels, bytesPerLine);
        // The rectangle of pixels that differ from the last frame's, and each row's
        // stretch of them.
        int top = height_, bottom = 0, left = width_, right = 0;
        for (int y = 0; y < height_; ++y) {
            const std::uint32_t* last = &lastPixels_[static_cast<size_t>(y) * static_cast<size_t>(width_)];
            int first = 0, end = width_;
            if (frames_ > 0) {  // the first frame is written whole
                if (std::memcmp(pixels + static_cast<std::ptrdiff_t>(y) * bytesPerLine, last,
                                static_cast<size_t>(width_) * 4) == 0) {
                    changed_[static_cast<size_t>(y)] = {0, 0};
                    continue;
                }
                while (pixelAt(pixels, bytesPerLine, first, y) == last[first])
                    ++first;
                while (pixelAt(pixels, bytesPerLine, end - 1, y) == last[end - 1])
                    --end;
            }
            changed_[static_cast<size_t>(y)] = {first, end};
            top = std::min(top, y);
            bottom = y + 1;
            left = std::min(left, first);
            right = std::max(right, end);
        }
        const bool same = top == height_;
        if (same)  // the same picture again: one unchanged pixel holds the frame
            top = left = 0, bottom = right = 1;

        GifFrame frame{left, top, right - left, bottom - top, 0, {}};
        frame.pixels.assign(static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height), Palette::Unchanged);
        // Only the pixels that changed are looked up, and written unless their colour shows already.
        for (int y = top; y < bottom; ++y) {
            GifPixelType* line = &frame.pixels[static_cast<size_t>(y - top) * static_cast<size_t>(frame.width)];
            std::uint32_t* last = &lastPixels_[static_cast<size_t>(y) * static_cast<size_t>(width_)];
            std::uint8_t* shown = &shown_[static_cast<size_t>(y) * static_cast<size_t>(width_)];
            const auto [first, end] = changed_[static_cast<size_t>(y)];
            for (int x = first; x < end; ++x) {
                const std::uint32_t pixel = pixelAt(pixels, bytesPerLine, x, y);
                if (frames_ > 0 && pixel == last[x])
                    continue;
                last[x] = pixel;
                const std::uint8_t colour = palette_->index(pixel);
                if (colour != shown[x])
                    line[x - left] = shown[x] = colour;
            }
        }
        const long start = startOf(frames_++);
        if (open_ && start - openStart_ < MinimumDelay) {
            if (!same)
                *open_ = overlaid(*open_, frame);
            return;
        }
        if (open_) {
            open_->delay = static_cast<int>(start - openStart_);
            if (closed_)
                compressInTurn(std::move(*closed_));
            closed_ = std::move(open_);
        }
        open_ = std::move(frame);
        openStart_ = start;
    }

    void finish() override
    {
        if (!head_)  // a GIF needs a picture
            fail("no frames");
        const long end = startOf(frames_);
        open_->delay = static_cast<int>(end - openStart_);
        if (closed_ && open_->delay < MinimumDelay) {
            const int delay = closed_->delay + open_->delay;
            closed_ = overlaid(*closed_, *open_);
            closed_->delay = delay;
            open_.reset();
        }
        if (closed_)
            compressInTurn(std::move(*closed_));
        if (open_) {
            open_->delay = std::max(open_->delay, MinimumDelay);  // a single frame shorter than that
            compressInTurn(std::move(*open_));
        }
        while (!compressing_.empty())
            writeOldest();
        write(head_->end());
        if (close(work_->takeDescriptor()) != 0)
            fail(std::strerror(errno));
        work_->keep();
    }

private:
    static constexpr int MinimumDelay = 2;

    [[noreturn]] void fail(const std::string& why) const
    {
        throw HandoutError("cannot write " + work_->target() + ": " + why);
    }

    void compressInTurn(GifFrame frame)
    {
        compressing_.push_back(std::async(std::launch::async, compress, std::move(frame), width_, height_, colours_));
        if (compressing_.size() >= inFlight_)
            writeOldest();
    }

    static std::vector<std::uint8_t> compress(const GifFrame& frame, int width, int height,
                                              const std::array<GifColorType, Palette::Size>& colours)
    {
        GifBytes encoder(width, height, colours);
        encoder.take();  // the file's head, written once by the animation itself
        GifFileType* gif = encoder.gif();
        const GraphicsControlBlock control{DISPOSE_DO_NOT, false, frame.delay, Palette::Unchanged};
        std::array<GifByteType, 4> extension{};
        EGifGCBToExtension(&control, extension.data());
        encoder.check(EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(extension.size()), extension.data()));
        encoder.check(EGifPutImageDesc(gif, frame.left, frame.top, frame.width, frame.height, false, nullptr));
        // giflib takes lines it does not change through a pointer to non-const.
        auto* pixels = const_cast<GifPixelType*>(frame.pixels.data());
        for (int y = 0; y < frame.height; ++y)
            encoder.check(EGifPutLine(gif, pixels + static_cast<std::ptrdiff_t>(y) * frame.width, frame.width));
        return encoder.take();
    }

    void writeOldest()
    {
        std::vector<std::uint8_t> bytes;
        try {
            bytes = compressing_.front().get();
        } catch (const HandoutError& error) {
            compressing_.pop_front();
            fail(error.what());
        }
        compressing_.pop_front();
        write(bytes);
    }

    void write(const std::vector<std::uint8_t>& bytes)
    {
        for (size_t done = 0; done < bytes.size();) {
            const ssize_t written = ::write(work_->descriptor(), bytes.data() + done, bytes.size() - done);
            if (written < 0 && errno != EINTR)
                fail(std::strerror(errno));
            done += static_cast<size_t>(std::max<ssize_t>(written, 0));
        }
    }

    // Pixel x of row y as its 32-bit word.
    static std::uint32_t pixelAt(const std::uint8_t* pixels, int bytesPerLine, int x, int y)
    {
        std::uint32_t word;
        std::memcpy(&word, pixels + static_cast<std::ptrdiff_t>(y) * bytesPerLine + 4 * x, 4);
        return word;
    }

    // The first frame sets the colours of all of them.
    void begin(const std::uint8_t* pixels, int bytesPerLine)
    {
        palette_.emplace(pixels, bytesPerLine, width_, height_);
        colours_ = palette_->entries();
        try {
            head_.emplace(width_, height_, colours_);
            // Played in a loop, as browsers show animations.
            static const char application[] = "NETSCAPE2.0";
            const GifByteType loopForever[] = {1, 0, 0};
            GifFileType* gif = head_->gif();
            head_->check(EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE));
            head_->check(EGifPutExtensionBlock(gif, 11, application));
            head_->check(EGifPutExtensionBlock(gif, sizeof loopForever, loopForever));
            head_->check(EGifPutExtensionTrailer(gif));
        } catch (const HandoutError& error) {
            fail(error.what());
        }
        write(head_->take());

        const size_t pixelCount = static_cast<size_t>(width_) * static_cast<size_t>(height_);
        lastPixels_.resize(pixelCount);
        changed_.resize(static_cast<size_t>(height_));
        // No colour shows yet: the first frame's are all written.
        shown_.assign(pixelCount, Palette::Unchanged);
    }

    // When frame n starts, in hundredths of a second, rounded.
    long startOf(long frame) const { return (100 * frame + fps_ / 2) / fps_; }

    std::unique_ptr<AnimationWorkFile> work_;
    int width_, height_, fps_;
    std::optional<Palette> palette_;
    std::array<GifColorType, Palette::Size> colours_{};
    std::optional<GifBytes> head_;           // writes the file's head and its last byte
    std::vector<std::uint32_t> lastPixels_;  // the last frame as it came
    std::vector<std::uint8_t> shown_;        // the colours a viewer shows after the last frame
    std::vector<std::pair<int, int>> changed_;  // each row's columns that changed, from and to
    std::deque<std::future<std::vector<std::uint8_t>>> compressing_;  // in the order they are written
    size_t inFlight_;  // frames compressed at once
    long frames_ = 0;  // frames added
    // The frame that shows now, its delay still open, and the one before it, held back
    // until the last frame is known to be long enough on its own.
    std::optional<GifFrame> open_, closed_;
    long openStart_ = 0;  // hundredths
};

// An MP4 (H.264) video written with FFmpeg.
class Mp4Animation : public AnimationFile {
public:
    // H.264 in 4:2:0 needs even sides: an odd last row or column is left out.
    Mp4Animation(std::unique_ptr<AnimationWorkFile> work, int width, int height, int fps)
        : work_(std::move(work)), width_(width & ~1), height_(height & ~1)
    {
        // FFmpeg opens the work file by its name.
        close(work_->takeDescriptor());
        try {
            open(fps);
        } catch (...) {
            release();
            throw;
        }
    }

    ~Mp4Animation() override { release(); }

    void addFrame(const std::uint8_t* pixels, int bytesPerLine) override
    {
        check(av_frame_make_writable(frame_), "cannot prepare a frame");
        // Only bands of rows that changed are converted again; the others keep the last
        // frame's colours.
        const size_t rowBytes = static_cast<size_t>(width_) * 4;
        for (int top = 0; top < height_; top += BandRows) {
            const int rows = std::min(BandRows, height_ - top);
            const std::uint8_t* from = pixels + static_cast<std::ptrdiff_t>(top) * bytesPerLine;
            std::uint8_t* last = &lastPixels_[static_cast<size_t>(top) * rowBytes];
            bool same = frames_ > 0;
            for (int y = 0; y < rows && same; ++y)
                same = std::memcmp(from + static_cast<std::ptrdiff_t>(y) * bytesPerLine, last + y * rowBytes, rowBytes) == 0;
            if (same)
                continue;
            for (int y = 0; y < rows; ++y)
                std::memcpy(last + y * rowBytes, from + static_cast<std::ptrdiff_t>(y) * bytesPerLine, rowBytes);
            const std::uint8_t* planes[] = {from};
            const int strides[] = {bytesPerLine};
            std::uint8_t* const out[] = {frame_->data[0] + static_cast<std::ptrdiff_t>(top) * frame_->linesize[0],
                                         frame_->data[1] + static_cast<std::ptrdiff_t>(top / 2) * frame_->linesize[1],
                                         frame_->data[2] + static_cast<std::ptrdiff_t>(top / 2) * frame_->linesize[2]};
            sws_scale(rows == BandRows ? band_ : lastBand_, planes, strides, 0, rows, out, frame_->linesize);
        }
        frame_->pts = frames_++;
        encode(frame_);
    }

    void finish() override
    {
        encode(nullptr);
        check(av_write_trailer(format_), "cannot end");
        check(avio_closep(&format_->pb), "cannot close");
        work_->keep();
    }

private:
    // Rows converted together: a row of H.264 macroblocks.
    static constexpr int BandRows = 16;

    void check(int code, const std::string& what) const
    {
        if (code < 0)
            throw HandoutError(what + " " + work_->target() + ": " + errorText(code));
    }

    void open(int fps)
    {
        const std::string& path = work_->target();
        check(avformat_alloc_output_context2(&format_, nullptr, "mp4", work_->path().c_str()), "cannot write");
        const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_H264);
        if (!codec)
            throw HandoutError("this system has no H.264 encoder");
        codec_ = avcodec_alloc_context3(codec);
        codec_->width = width_;
        codec_->height = height_;
        codec_->time_base = AVRational{1, fps};
        codec_->framerate = AVRational{fps, 1};
        codec_->pix_fmt = AV_PIX_FMT_YUV420P;
        codec_->gop_size = 2 * fps;
        // Flat colours and few moving tokens: the fastest preset stays small and sharp.
        // Its threads each encode a frame of their own while this one converts the next.
        av_opt_set(codec_->priv_data, "preset", "ultrafast", 0);
        // One quality for every frame: no quarter-size copies of each frame to estimate
        // its cost, as a quality target needs; files come out the same size.
        av_opt_set_int(codec_->priv_data, "qp", 20, 0);
        if (format_->oformat->flags & AVFMT_GLOBALHEADER)
            codec_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        check(avcodec_open2(codec_, codec, nullptr), "cannot encode");
        stream_ = avformat_new_stream(format_, nullptr);
        if (!stream_)
            throw HandoutError("cannot write " + path);
        check(avcodec_parameters_from_context(stream_->codecpar, codec_), "cannot encode");
        stream_->time_base = codec_->time_base;
        check(avio_open(&format_->pb, work_->path().c_str(), AVIO_FLAG_WRITE), "cannot write");
        AVDictionary* options = nullptr;
        av_dict_set(&options, "movflags", "+faststart", 0);  // plays while it downloads
        const int written = avformat_write_header(format_, &options);
        av_dict_free(&options);
        check(written, "cannot write");

        frame_ = av_frame_alloc();
        packet_ = av_packet_alloc();
        frame_->format = codec_->pix_fmt;
        frame_->width = width_;
        frame_->height = height_;
        check(av_frame_get_buffer(frame_, 0), "cannot prepare a frame for");
        // The frames' unused byte is 0xff, so they read as BGRA, which has a fast
        // converter. Chroma taken from every column, then averaged, is faster than
        // halving the columns first, and as exact.
        const auto converter = [this](int rows) {
            return sws_getContext(width_, rows, AV_PIX_FMT_BGRA, width_, rows, AV_PIX_FMT_YUV420P,
                                  SWS_BILINEAR | SWS_FULL_CHR_H_INP, nullptr, nullptr, nullptr);
        };
        band_ = converter(BandRows);
        if (height_ % BandRows != 0)
            lastBand_ = converter(height_ % BandRows);
        if (!band_ || (height_ % BandRows != 0 && !lastBand_))
            throw HandoutError("cannot convert the frames of " + path);
        lastPixels_.resize(static_cast<size_t>(width_) * 4 * static_cast<size_t>(height_));
    }

    void encode(AVFrame* frame)
    {
        check(avcodec_send_frame(codec_, frame), "cannot encode");
        for (;;) {
            const int received = avcodec_receive_packet(codec_, packet_);
            if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
                return;
            check(received, "cannot encode");
            // Every frame lasts one frame time; without it players drop the last one.
            packet_->duration = 1;
            av_packet_rescale_ts(packet_, codec_->time_base, stream_->time_base);
            packet_->stream_index = stream_->index;
            check(av_interleaved_write_frame(format_, packet_), "cannot write");
        }
    }

    void release()
    {
        sws_freeContext(band_);
        sws_freeContext(lastBand_);
        band_ = lastBand_ = nullptr;
        av_packet_free(&packet_);
        av_frame_free(&frame_);
        avcodec_free_context(&codec_);
        if (format_) {
            if (format_->pb)
                avio_closep(&format_->pb);
            avformat_free_context(format_);
            format_ = nullptr;
        }
    }

    std::unique_ptr<AnimationWorkFile> work_;
    int width_, height_;
    AVFormatContext* format_ = nullptr;
    AVCodecContext* codec_ = nullptr;
    AVStream* stream_ = nullptr;
    AVFrame* frame_ = nullptr;
    AVPacket* packet_ = nullptr;
    SwsContext* band_ = nullptr;      // converts BandRows rows
    SwsContext* lastBand_ = nullptr;  // the rows left below the last full band
    std::vector<std::uint8_t> lastPixels_;  // the last frame as it came
    long frames_ = 0;
};

} // namespace

} // namespace velkaro

// Called by openAnimationFile once the name and size are checked and the work file is made.
extern "C" velkaro::AnimationFile* velkaroOpenAnimationEncoder(std::unique_ptr<velkaro::AnimationWorkFile>& work,
                                                               int width, int height, int framesPerSecond)
{
    using namespace velkaro;
    // The encoders' own reports are not the user's business; errors come back as codes.
    av_log_set_level(AV_LOG_QUIET);
    if (endsWith(work->target(), ".gif"))
        return new GifAnimation(std::move(work), width, height, framesPerSecond);
    return new Mp4Animation(std::move(work), width, height, framesPerSecond);
}
