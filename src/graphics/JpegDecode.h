#pragma once
/* The libjpeg decode behind JpegFile, in C: libjpeg reports a fatal error by
 * leaving its error exit with a long jump, and that jump must never cross a
 * C++ frame. It lands inside JpegDecode, which gives the error back as a
 * result with libjpeg's message. */

#include <stddef.h>
#include <stdio.h>

#ifdef __cplusplus
extern "C" {
#endif

enum eJpegDecodeResult {
  kJpegDecodeOk = 0,
  kJpegDecodeError = 1,    /* libjpeg's error exit; the message says why */
  kJpegDecodeNoMemory = 2, /* the picture's buffer could not be had */
  kJpegDecodeTooLarge = 3  /* the header names more pixels than one buffer may hold */
};

/* The caller's allocator for the picture buffer: null when it cannot serve. */
typedef void* (*tJpegAlloc)(void* context, size_t bytes);

typedef struct sJpegDecode {
  tJpegAlloc alloc;
  void* context;
  size_t maxBytes;       /* largest picture buffer, width x height x 3 */
  unsigned char* pixels; /* rows top to bottom, 3 bytes a pixel; set as soon as allocated */
  int width;
  int height;
  int warnings;      /* libjpeg's warnings about damaged data; the decode went on */
  char message[200]; /* the error, or the first warning */
} sJpegDecode;

/* Decodes the open file into 8-bit RGB: a greyscale picture is widened, each
 * grey byte becoming red, green and blue. On any result but kJpegDecodeOk the
 * buffer, when there is one, is the caller's to free all the same. */
enum eJpegDecodeResult JpegDecode(FILE* file, sJpegDecode* decode);

#ifdef __cplusplus
}
#endif
