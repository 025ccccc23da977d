/*
 * Opens a file, picks its best video stream and sends that stream's packets through a decoder,
 * counting the frames and keeping their pixels where the format allows. Failures are told through
 * `readable`, not by exceptions.
 */
#pragma once

// An animation file decoded back through FFmpeg's own demuxers and decoders: what an
// ordinary player would find in it.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace velkaro::testing {

struct DecodedAnimation {
    // True once the decoder has opened, and false again if it refuses a packet.
    bool readable = false;
    std::string codec;
    int frames = 0;
    int width = 0, height = 0;
    double seconds = 0;  // the stream's duration
    // Each frame's pixels as 0xAARRGGBB words, row by row, for decoders that give them
    // so (GIF's).
    std::vector<std::vector<std::uint32_t>> pictures;
};

inline DecodedAnimation decodeAnimation(const std::string& path)
{
    DecodedAnimation result;
    AVFormatContext* format = nullptr;
    // A failed open frees the context itself, so nothing is left to release here.
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0)
        return result;
    AVCodecContext* decoder = nullptr;
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    const int stream = avformat_find_stream_info(format, nullptr) < 0
                           ? -1
                           : av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    const AVCodec* codec = stream < 0 ? nullptr : avcodec_find_decoder(format->streams[stream]->codecpar->codec_id);
    if (codec) {
        decoder = avcodec_alloc_context3(codec);
        avcodec_parameters_to_context(decoder, format->streams[stream]->codecpar);
        if (avcodec_open2(decoder, codec, nullptr) == 0) {
            result.readable = true;
            result.codec = codec->name;
            // Takes out the frames the decoder has ready; one packet may give none or several. The
            // size kept is that of the last frame.
            const auto drain = [&] {
                while (avcodec_receive_frame(decoder, frame) == 0) {
                    ++result.frames;
                    result.width = frame->width;
                    result.height = frame->height;
                    if (frame->format == AV_PIX_FMT_RGB32) {
                        std::vector<std::uint32_t> picture(static_cast<size_t>(frame->width * frame->height));
                        // Rows are copied one at a time because linesize, the bytes from one row
                        // to the next, may exceed width * 4 through padding.
                        for (int y = 0; y < frame->height; ++y)
                            std::memcpy(&picture[static_cast<size_t>(y * frame->width)],
                                        frame->data[0] + static_cast<std::ptrdiff_t>(y) * frame->linesize[0],
                                        static_cast<size_t>(frame->width) * 4);
                        result.pictures.push_back(std::move(picture));
                    }
                }
            };
            while (av_read_frame(format, packet) == 0) {
                if (packet->stream_index == stream) {
                    int sent = avcodec_send_packet(decoder, packet);
                    // A full decoder takes the packet once its frames are out.
                    for (; sent == AVERROR(EAGAIN); sent = avcodec_send_packet(decoder, packet))
                        drain();
                    result.readable = result.readable && sent == 0;
                    drain();
                }
                av_packet_unref(packet);
            }
            // A null packet tells the decoder that the input has ended, so it releases the frames
            // it still holds back.
            avcodec_send_packet(decoder, nullptr);
            drain();
            const AVStream* s = format->streams[stream];
            // Duration counts time_base units: 250 units of 1/100 s give 2.5 seconds. An unknown
            // duration is negative and leaves 0.
            if (s->duration > 0)
                result.seconds = static_cast<double>(s->duration) * av_q2d(s->time_base);
        }
    }
    // These calls accept null, as `decoder` is when no codec was found.
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&decoder);
    avformat_close_input(&format);
    return result;
}

} // namespace velkaro::testing
