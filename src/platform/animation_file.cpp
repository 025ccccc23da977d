#include "platform/animation_file.h"

#include "platform/handout_error.h"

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
#include <filesystem>
#include <optional>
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

std::string errorText(int code)
{
    std::array<char, AV_ERROR_MAX_STRING_SIZE> text{};
    av_strerror(code, text.data(), text.size());
    return text.data();
}

// Up to 256 colours for a GIF, the most common ones of its first frame, and for every
// colour of 5 bits a channel the nearest of them. Court pictures are a few flat
// colours and their antialiased edges, which this keeps well.
class Palette {
public:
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
        std::partial_sort(keys.begin(), keys.begin() + Size, keys.end(),
                          [&counts](int a, int b) { return counts[static_cast<size_t>(a)] > counts[static_cast<size_t>(b)]; });
        for (int i = 0; i < Size && counts[static_cast<size_t>(keys[static_cast<size_t>(i)])] > 0; ++i)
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

    void writeEntries(std::uint32_t* argb) const
    {
        std::fill(argb, argb + Size, 0xff000000u);
        for (size_t i = 0; i < entries_.size(); ++i) {
            const int k = entries_[i];
            argb[i] = 0xff000000u | (expand(k >> 10) << 16) | (expand((k >> 5) & 31) << 8) | expand(k & 31);
        }
    }

    std::uint8_t index(const std::uint8_t* bgrx) const { return nearest_[key(bgrx)]; }

private:
    static constexpr int Colours = 1 << 15;
    static constexpr int Size = 256;

    static size_t key(const std::uint8_t* bgrx)
    {
        return static_cast<size_t>((bgrx[2] >> 3) << 10 | (bgrx[1] >> 3) << 5 | bgrx[0] >> 3);
    }
    static std::uint32_t expand(int fiveBits) { return static_cast<std::uint32_t>(fiveBits << 3 | fiveBits >> 2); }
    static int distance(int a, int b)
    {
        const int dr = (a >> 10) - (b >> 10), dg = ((a >> 5) & 31) - ((b >> 5) & 31), db = (a & 31) - (b & 31);
        return 3 * dr * dr + 4 * dg * dg + 2 * db * db;
    }

    std::vector<int> entries_;
    std::vector<std::uint8_t> nearest_;
};

class EncodedAnimation : public AnimationFile {
public:
    EncodedAnimation(const std::string& path, int width, int height, int fps)
        : path_(path), gif_(endsWith(path, ".gif")), width_(width), height_(height)
    {
        workPath_ = path + ".XXXXXX";
        const int fd = mkstemp(workPath_.data());
        if (fd < 0)
            throw HandoutError("cannot write " + path + ": " + std::strerror(errno));
        // The finished file gets the permissions any new file of the user gets.
        const mode_t mask = umask(0);
        umask(mask);
        fchmod(fd, 0666 & ~mask);
        close(fd);
        try {
            open(fps);
        } catch (...) {
            release();
            throw;
        }
    }

    ~EncodedAnimation() override { release(); }

    void addFrame(const std::uint8_t* pixels, int bytesPerLine) override
    {
        check(av_frame_make_writable(frame_), "cannot prepare a frame");
        if (gif_) {
            if (!palette_) {
                palette_.emplace(pixels, bytesPerLine, width_, height_);
                lastFrame_.resize(static_cast<size_t>(width_) * 4 * static_cast<size_t>(height_));
            }
            palette_->writeEntries(reinterpret_cast<std::uint32_t*>(frame_->data[1]));
            // The frame still holds the last one's colours: only rows that changed are
            // looked up again.
            const size_t rowBytes = static_cast<size_t>(width_) * 4;
            for (int y = 0; y < height_; ++y) {
                const std::uint8_t* from = pixels + static_cast<std::ptrdiff_t>(y) * bytesPerLine;
                std::uint8_t* last = &lastFrame_[static_cast<size_t>(y) * rowBytes];
                if (frames_ > 0 && std::memcmp(from, last, rowBytes) == 0)
                    continue;
                std::memcpy(last, from, rowBytes);
                std::uint8_t* to = frame_->data[0] + static_cast<std::ptrdiff_t>(y) * frame_->linesize[0];
                for (int x = 0; x < width_; ++x, from += 4)
                    to[x] = palette_->index(from);
            }
        } else {
            const std::uint8_t* planes[] = {pixels};
            const int strides[] = {bytesPerLine};
            sws_scale(scaler_, planes, strides, 0, height_, frame_->data, frame_->linesize);
        }
        frame_->pts = frames_++;
        encode(frame_);
    }

    void finish() override
    {
        encode(nullptr);
        check(av_write_trailer(format_), "cannot end");
        check(avio_closep(&format_->pb), "cannot close");
        std::error_code failed;
        std::filesystem::rename(workPath_, path_, failed);
        if (failed)
            throw HandoutError("cannot write " + path_ + ": " + failed.message());
        finished_ = true;
    }

private:
    void check(int code, const std::string& what) const
    {
        if (code < 0)
            throw HandoutError(what + " " + path_ + ": " + errorText(code));
    }

    void open(int fps)
    {
        check(avformat_alloc_output_context2(&format_, nullptr, gif_ ? "gif" : "mp4", workPath_.c_str()),
              "cannot write");
        const AVCodec* codec = avcodec_find_encoder(gif_ ? AV_CODEC_ID_GIF : AV_CODEC_ID_H264);
        if (!codec)
            throw HandoutError(std::string("this system has no ") + (gif_ ? "GIF" : "H.264") + " encoder");
        codec_ = avcodec_alloc_context3(codec);
        // H.264 in 4:2:0 needs even sides; the last odd row or column is scaled away.
        const int encodedWidth = gif_ ? width_ : std::max(2, width_ & ~1);
        const int encodedHeight = gif_ ? height_ : std::max(2, height_ & ~1);
        codec_->width = encodedWidth;
        codec_->height = encodedHeight;
        codec_->time_base = AVRational{1, fps};
        codec_->framerate = AVRational{fps, 1};
        codec_->pix_fmt = gif_ ? AV_PIX_FMT_PAL8 : AV_PIX_FMT_YUV420P;
        if (!gif_) {
            codec_->gop_size = 2 * fps;
            // Flat colours and few moving tokens: the fastest preset stays small and sharp.
            av_opt_set(codec_->priv_data, "preset", "ultrafast", 0);
        }
        if (format_->oformat->flags & AVFMT_GLOBALHEADER)
            codec_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        check(avcodec_open2(codec_, codec, nullptr), "cannot encode");
        stream_ = avformat_new_stream(format_, nullptr);
        if (!stream_)
            throw HandoutError("cannot write " + path_);
        check(avcodec_parameters_from_context(stream_->codecpar, codec_), "cannot encode");
        stream_->time_base = codec_->time_base;
        check(avio_open(&format_->pb, workPath_.c_str(), AVIO_FLAG_WRITE), "cannot write");
        AVDictionary* options = nullptr;
        if (!gif_)
            av_dict_set(&options, "movflags", "+faststart", 0);  // plays while it downloads
        const int written = avformat_write_header(format_, &options);
        av_dict_free(&options);
        check(written, "cannot write");

        frame_ = av_frame_alloc();
        packet_ = av_packet_alloc();
        frame_->format = codec_->pix_fmt;
        frame_->width = encodedWidth;
        frame_->height = encodedHeight;
        check(av_frame_get_buffer(frame_, 0), "cannot prepare a frame for");
        if (!gif_) {
            scaler_ = sws_getContext(width_, height_, AV_PIX_FMT_BGR0, encodedWidth, encodedHeight, AV_PIX_FMT_YUV420P,
                                     SWS_BILINEAR, nullptr, nullptr, nullptr);
            if (!scaler_)
                throw HandoutError("cannot convert the frames of " + path_);
        }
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
        sws_freeContext(scaler_);
        av_packet_free(&packet_);
        av_frame_free(&frame_);
        avcodec_free_context(&codec_);
        if (format_) {
            if (format_->pb)
                avio_closep(&format_->pb);
            avformat_free_context(format_);
            format_ = nullptr;
        }
        if (!finished_)
            std::remove(workPath_.c_str());
    }

    std::string path_, workPath_;
    bool gif_;
    int width_, height_;
    AVFormatContext* format_ = nullptr;
    AVCodecContext* codec_ = nullptr;
    AVStream* stream_ = nullptr;
    AVFrame* frame_ = nullptr;
    AVPacket* packet_ = nullptr;
    SwsContext* scaler_ = nullptr;
    std::optional<Palette> palette_;
    std::vector<std::uint8_t> lastFrame_;  // the GIF's last frame as it came
    long frames_ = 0;
    bool finished_ = false;
};

} // namespace

bool isAnimationName(const std::string& path)
{
    return endsWith(path, ".gif") || endsWith(path, ".mp4");
}

std::unique_ptr<AnimationFile> openAnimationFile(const std::string& path, int width, int height, int framesPerSecond)
{
    if (!isAnimationName(path))
        throw HandoutError("the animation " + path + " must end in .gif or .mp4");
    if (width < 2 || height < 2 || framesPerSecond < 1)
        throw HandoutError("an animation needs at least 2 x 2 pixels and 1 frame a second");
    // The encoders' own reports are not the user's business; errors come back as codes.
    av_log_set_level(AV_LOG_QUIET);
    return std::make_unique<EncodedAnimation>(path, width, height, framesPerSecond);
}

} // namespace velkaro
