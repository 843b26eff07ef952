#pragma once
// Writes a clip as a mono Ogg Vorbis file (libvorbisenc, variable bit rate at a quality
// level from 0 to 10, as oggenc's -q). The same clip gives the same bytes: the stream's serial number is fixed and the
// encoder takes no time or randomness.
#include <algorithm>
#include <cstdio>
#include <string>

#include <vorbis/vorbisenc.h>

#include "Dsp.h"

namespace synth {

inline bool writeOgg(const std::string& path, const Buffer& x, int rate, float quality) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = true;
    auto put = [&](const ogg_page& page) {
        ok = ok && std::fwrite(page.header, 1, page.header_len, f) == static_cast<size_t>(page.header_len) &&
             std::fwrite(page.body, 1, page.body_len, f) == static_cast<size_t>(page.body_len);
    };
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, 1, rate, quality / 10) != 0) {
        vorbis_info_clear(&vi);
        std::fclose(f);
        return false;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_comment_add_tag(&vc, "ENCODER", "Pedal Rush synth_sounds");
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 0x50520001); // "PR", stream 1
    ogg_packet header, comments, codebooks;
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    ogg_page page;
    while (ogg_stream_flush(&os, &page)) put(page);

    constexpr size_t chunk = 4096;
    for (size_t at = 0;; ) {
        const size_t n = std::min(chunk, x.size() - at);
        if (n > 0) {
            float** in = vorbis_analysis_buffer(&vd, static_cast<int>(n));
            for (size_t i = 0; i < n; ++i) in[0][i] = std::clamp(x[at + i], -1.0f, 1.0f);
        }
        vorbis_analysis_wrote(&vd, static_cast<int>(n)); // 0 marks the end
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&vd, &packet)) {
                ogg_stream_packetin(&os, &packet);
                while (ogg_stream_pageout(&os, &page)) put(page);
            }
        }
        if (n == 0) break;
        at += n;
    }
    while (ogg_stream_flush(&os, &page)) put(page);
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return std::fclose(f) == 0 && ok;
}

} // namespace synth
