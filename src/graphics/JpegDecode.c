#include "graphics/JpegDecode.h"

#include <jpeglib.h>
#include <setjmp.h>
#include <string.h>

_Static_assert(sizeof(((sJpegDecode*)0)->message) >= JMSG_LENGTH_MAX, "libjpeg's messages must fit");

/* A damaged progressive file can hold any number of tiny scans, each of which
 * costs a pass over the picture: past this many it counts as damaged. */
#define kMaxScans 1000

typedef struct sErrorManager {
  struct jpeg_error_mgr base;
  jmp_buf jump;
  sJpegDecode* decode;
} sErrorManager;

static void Fail(j_common_ptr info, const char* text) {
  sErrorManager* errors = (sErrorManager*)info->err;
  if (text) {
    strncpy(errors->decode->message, text, sizeof errors->decode->message - 1);
    errors->decode->message[sizeof errors->decode->message - 1] = 0;
  } else {
    (*info->err->format_message)(info, errors->decode->message);
  }
  longjmp(errors->jump, 1);
}

/* libjpeg's error exit: back to JpegDecode, never to its default exit(). */
static void OnError(j_common_ptr info) { Fail(info, NULL); }

/* Warnings are counted and the first kept; traces are dropped. Nothing goes
 * to stderr. */
static void OnMessage(j_common_ptr info, int level) {
  sErrorManager* errors = (sErrorManager*)info->err;
  if (level >= 0) return;
  if (errors->decode->warnings++ == 0) (*info->err->format_message)(info, errors->decode->message);
}

static void OnProgress(j_common_ptr info) {
  if (info->is_decompressor && ((j_decompress_ptr)info)->input_scan_number > kMaxScans) Fail(info, "Too many scans.");
}

enum eJpegDecodeResult JpegDecode(FILE* file, sJpegDecode* decode) {
  struct jpeg_decompress_struct info;
  sErrorManager errors;
  struct jpeg_progress_mgr progress;
  JSAMPARRAY row;
  size_t bytes;
  int width, components;

  decode->pixels = NULL;
  decode->width = decode->height = 0;
  decode->warnings = 0;
  decode->message[0] = 0;

  memset(&info, 0, sizeof info);
  info.err = jpeg_std_error(&errors.base);
  errors.base.error_exit = OnError;
  errors.base.emit_message = OnMessage;
  errors.decode = decode;
  if (setjmp(errors.jump)) {
    jpeg_destroy_decompress(&info);
    return kJpegDecodeError;
  }

  jpeg_create_decompress(&info);
  memset(&progress, 0, sizeof progress);
  progress.progress_monitor = OnProgress;
  info.progress = &progress;
  jpeg_stdio_src(&info, file);
  jpeg_read_header(&info, TRUE);
  if ((size_t)info.image_width * info.image_height * 3 > decode->maxBytes) {
    jpeg_destroy_decompress(&info);
    return kJpegDecodeTooLarge;
  }
  jpeg_start_decompress(&info);

  width = (int)info.output_width;
  components = info.output_components;
  bytes = (size_t)info.output_width * info.output_height * 3;
  decode->pixels = (unsigned char*)decode->alloc(decode->context, bytes);
  if (!decode->pixels) {
    jpeg_destroy_decompress(&info);
    return kJpegDecodeNoMemory;
  }
  /* Pictures of other component counts (CMYK) are not converted: their rows stay black. */
  memset(decode->pixels, 0, bytes);
  decode->width = width;
  decode->height = (int)info.output_height;

  row = (*info.mem->alloc_sarray)((j_common_ptr)&info, JPOOL_IMAGE, (JDIMENSION)(width * components), 1);
  while (info.output_scanline < info.output_height) {
    unsigned char* out = decode->pixels + (size_t)info.output_scanline * width * 3;
    int x;
    if (jpeg_read_scanlines(&info, row, 1) != 1) break;
    if (components == 3) {
      memcpy(out, row[0], (size_t)width * 3);
    } else if (components == 1) {
      for (x = 0; x < width; ++x) out[3 * x] = out[3 * x + 1] = out[3 * x + 2] = row[0][x];
    }
  }

  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return kJpegDecodeOk;
}
