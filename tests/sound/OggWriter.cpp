/*
 * Encodes 16-bit samples to Ogg Vorbis with libvorbis and decodes such files back to raw bytes, so
 * tests can compare a player's buffers with what a file really yields. Samples go through analysis
 * blocks into packets, then pages, then the file. Vorbis is lossy, so expected bytes have to come
 * from decoding the file, not from the tone that was written.
 */
#include "sound/OggWriter.h"

#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace {
bool WritePage(std::FILE* file, const ogg_page& page) {
  return std::fwrite(page.header, 1, static_cast<size_t>(page.header_len), file) ==
             static_cast<size_t>(page.header_len) &&
         std::fwrite(page.body, 1, static_cast<size_t>(page.body_len), file) == static_cast<size_t>(page.body_len);
}
}  // namespace

bool WriteOggVorbis(const std::string& path, int channels, long rate, const std::vector<int16_t>& samples) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  vorbis_info info;
  vorbis_info_init(&info);
  if (vorbis_encode_init_vbr(&info, channels, rate, 0.5f) != 0) {
    vorbis_info_clear(&info);
    std::fclose(file);
    return false;
  }
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  vorbis_dsp_state dsp;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block block;
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  ogg_stream_init(&stream, 7);

  // After a failed write no more pages are written, but encoding runs to its end so that one
  // cleanup serves both outcomes.
  bool ok = true;
  ogg_packet header, commentHeader, codeHeader;
  vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
  ogg_stream_packetin(&stream, &header);
  ogg_stream_packetin(&stream, &commentHeader);
  ogg_stream_packetin(&stream, &codeHeader);
  // Flushing ends the header pages here, so the audio begins on a page of its own, as Vorbis
  // requires.
  ogg_page page;
  while (ogg_stream_flush(&stream, &page) != 0) ok = ok && WritePage(file, page);

  const size_t frames = samples.size() / static_cast<size_t>(channels);
  size_t done = 0;
  bool ended = false;
  while (!ended) {
    const size_t chunk = std::min<size_t>(1024, frames - done);
    if (chunk == 0) {
      // Zero frames mark the end of the input: the encoder drains what it holds, and the page
      // flagged as last ends the loop.
      vorbis_analysis_wrote(&dsp, 0);
    } else {
      float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(chunk));
      for (size_t i = 0; i < chunk; ++i) {
        // Full scale becomes -1.0 to just below 1.0: 16384 gives 0.5.
        for (int c = 0; c < channels; ++c) buffer[c][i] = samples[(done + i) * channels + c] / 32768.0f;
      }
      vorbis_analysis_wrote(&dsp, static_cast<int>(chunk));
      done += chunk;
    }
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
      vorbis_analysis(&block, nullptr);
      vorbis_bitrate_addblock(&block);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1) {
        ogg_stream_packetin(&stream, &packet);
        while (ogg_stream_pageout(&stream, &page) != 0) {
          ok = ok && WritePage(file, page);
          if (ogg_page_eos(&page)) ended = true;
        }
      }
    }
  }

  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  // The close comes first so that it happens even after a failed write; it also reports buffered
  // bytes that could not be stored.
  return std::fclose(file) == 0 && ok;
}

std::vector<int16_t> MakeTone(int channels, int32_t frames, double hz, double amplitude) {
  std::vector<int16_t> samples(static_cast<size_t>(frames) * channels);
  for (int32_t i = 0; i < frames; ++i) {
    const double v = amplitude * std::sin(2.0 * std::numbers::pi * hz * i / 44100.0);
    for (int c = 0; c < channels; ++c) samples[static_cast<size_t>(i) * channels + c] = static_cast<int16_t>(v);
  }
  return samples;
}

std::vector<uint8_t> DecodeOggVorbis(const std::string& path) {
  OggVorbis_File decoder;
  if (ov_fopen(path.c_str(), &decoder) != 0) return {};
  std::vector<uint8_t> bytes;
  char buffer[4096];
  for (;;) {
    int section = 0;
    // Little-endian, 2 bytes a sample, signed. Zero is the end and a negative value an error; both
    // keep the bytes gathered so far.
    const long got = ov_read(&decoder, buffer, sizeof buffer, 0, 2, 1, &section);
    if (got <= 0) break;
    bytes.insert(bytes.end(), buffer, buffer + got);
  }
  ov_clear(&decoder);
  return bytes;
}
