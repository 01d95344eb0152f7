/*
 * Fills values into a text, copying the plain bytes between conversions in runs, and splits a text
 * at a line break.
 */
#include "core/TextFormat.h"

cString FormatText(const cString& text, const int32_t* values, int32_t count) {
  const char* s = text.GetText();
  const int32_t n = text.GetLength();
  cString out;
  int32_t used = 0;
  int32_t run = 0;  // start of the plain bytes not yet copied
  for (int32_t i = 0; i + 1 < n; ++i) {
    if (s[i] != '%') continue;
    const char next = s[i + 1];
    const bool number = (next == 'd' || next == 'i') && used < count;
    if (next != '%' && !number) continue;
    // For "a%db" and the value 7, "a" is copied here, "7" follows, run becomes 3 and the last copy
    // adds "b".
    out.AppendBytes(s + run, i - run);
    if (number)
      out += cString::FromInt(values[used++], 1);
    else
      out += '%';
    run = i + 2;
    // Skips the second byte too, so "%%d" gives "%d" and takes no value.
    ++i;
  }
  out.AppendBytes(s + run, n - run);
  return out;
}

// first must not be the text itself, which is read again after first is written.
void SplitAtLineBreak(const cString& text, cString& first, cString& second) {
  const int32_t at = text.FindChar('\n');
  if (at < 0) {
    first.Clear();
    second = text;
    return;
  }
  first = text.Left(at);
  second = text.SubstringFrom(at + 1);
}
