/*
 * zelresult.h - the result codes of libzelusb.so in words.
 *
 * Every zelusb function reports its outcome as a 16-bit result code. These
 * functions give each code its name (the constant of zelusb.h, or the name of
 * the family of codes it belongs to) and its meaning, for messages to people.
 * Link with -lzelresult (pkg-config: zelresult; CMake: Zelusb::zelresult).
 * The library has no state and may be called from any thread.
 */
#ifndef ZELRESULT_H
#define ZELRESULT_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(ZELRESULT_BUILDING)
#define ZELRESULT_API __attribute__((visibility("default")))
#else
#define ZELRESULT_API
#endif

/* The code's name: "ZELUSB_E_NO_PAPER" for 2305. Codes of a family without a
 * constant of their own carry the family's name, that of its test in zelusb.h
 * ("ZELUSB_BUSY_STATE" for 2103, "ZELUSB_E_CATEGORY5" for 3042). A code the
 * library never reports gives "ZELUSB_UNKNOWN". Never NULL; the text is static. */
ZELRESULT_API const char *zelresult_name(unsigned short code);

/* What the code means, in a few words: "no paper" for 2305. For a code of a
 * family, the family's meaning ("printer error of category 5"). A code the
 * library never reports gives "unknown result code". Never NULL; static. */
ZELRESULT_API const char *zelresult_meaning(unsigned short code);

/* One line for a person: code, name and meaning, with the category and detail
 * bytes spelt out for printer errors, e.g.
 *   "2305 ZELUSB_E_NO_PAPER: no paper"
 *   "4123 ZELUSB_E_CATEGORY1_4: printer error of category 1 detail 123, or category 2 detail 23"
 * Writes at most size bytes including the terminating NUL (like snprintf) and
 * returns the length of the whole line. */
ZELRESULT_API int zelresult_describe(unsigned short code, char *buffer, size_t size);

#ifdef __cplusplus
}
#endif

#endif /* ZELRESULT_H */
