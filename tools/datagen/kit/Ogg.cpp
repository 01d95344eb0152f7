/*
 * Encodes float samples to a Vorbis stream in an Ogg file. Samples pass from the analysis buffer
 * to blocks, from blocks to packets and from packets to pages, which WritePages puts on disk. The
 * three header packets must go first, and a failed write ends the loops while the cleanup still
 * runs.
 */
#include "kit/Ogg.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstdio>

#include "kit/cImage.h"

namespace {
// Without `flush` only pages the stream considers full come out; with it, whatever is waiting is
// forced into a page.
bool WritePages(FILE* file, ogg_stream_state& stream, bool flush) {
  ogg_page page;
  while (flush ? ogg_stream_flush(&stream, &page) : ogg_stream_pageout(&stream, &page)) {
    if (std::fwrite(page.header, 1, static_cast<size_t>(page.header_len), file) != static_cast<size_t>(page.header_len) ||
        std::fwrite(page.body, 1, static_cast<size_t>(page.body_len), file) != static_cast<size_t>(page.body_len))
      return false;
  }
  return true;
}
}  // namespace

bool WriteOgg(const std::string& path, const cSamples& samples, int channels, float quality, uint32_t serial) {
  if (!MakeParentFolders(path)) return false;
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  vorbis_info info;
  vorbis_info_init(&info);
  bool ok = vorbis_encode_init_vbr(&info, channels, kSampleRate, quality) == 0;
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  vorbis_dsp_state dsp;
  vorbis_block block;
  ogg_stream_state stream;
  if (ok) {
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_init(&stream, static_cast<int>(serial & 0x7FFFFFFF));
    ogg_packet header, commentPacket, codebooks;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentPacket, &codebooks);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentPacket);
    ogg_stream_packetin(&stream, &codebooks);
    // Flushing here makes the first audio packet start on a fresh page, as Vorbis in Ogg requires.
    ok = WritePages(file, stream, true);
    const size_t frames = samples.size() / static_cast<size_t>(channels);
    size_t done = 0;
    bool ended = false, closed = false;
    while (ok && !ended) {
      const size_t chunk = std::min<size_t>(4096, frames - done);
      if (chunk == 0) {
        // The end of the samples, told once; the encoder then drains.
        if (!closed) vorbis_analysis_wrote(&dsp, 0);
        closed = true;
      } else {
        float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(chunk));
        for (size_t i = 0; i < chunk; ++i) {
          // The encoder wants one array per channel: in stereo, frame 5 is read from samples 10
          // and 11.
          for (int c = 0; c < channels; ++c) buffer[c][i] = samples[(done + i) * static_cast<size_t>(channels) + static_cast<size_t>(c)];
        }
        vorbis_analysis_wrote(&dsp, static_cast<int>(chunk));
        done += chunk;
      }
      while (ok && vorbis_analysis_blockout(&dsp, &block) == 1) {
        vorbis_analysis(&block, nullptr);
        vorbis_bitrate_addblock(&block);
        ogg_packet packet;
        while (ok && vorbis_bitrate_flushpacket(&dsp, &packet)) {
          ogg_stream_packetin(&stream, &packet);
          ok = WritePages(file, stream, false);
          // The encoder marks its last packet, and only that mark ends the outer loop, so delayed
          // blocks are still written after the input runs out.
          if (packet.e_o_s) ended = true;
        }
      }
    }
    ok = ok && WritePages(file, stream, true);
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
  }
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  // fclose comes first in the test so the file is closed even after a failure, and an error in
  // writing out buffered data also counts.
  return std::fclose(file) == 0 && ok;
}
