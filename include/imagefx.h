/*
 * imagefx.h - thermal-head image engine: libimagefx.so.
 */
#ifndef IMAGEFX_H
#define IMAGEFX_H

#ifdef __cplusplus
extern "C" {
#endif

#if defined(IMAGEFX_BUILDING)
#define IMAGEFX_API __attribute__((visibility("default")))
#else
#define IMAGEFX_API
#endif
#define IMAGEFX_CALL

/* The settings record of ImageProcessing (layout defined with the engine). */
typedef struct ImageFxSettings ImageFxSettings;

/* Turn three 8-bit planes into four planes of head drive values. Returns 0. */
IMAGEFX_API int IMAGEFX_CALL ImageProcessing(const unsigned char *input, short *output,
                                             const ImageFxSettings *settings);
/* Mean level of each of three consecutive planes of width x height bytes. */
IMAGEFX_API int IMAGEFX_CALL ImageAvrCalc(const unsigned char *image, unsigned short width,
                                          unsigned short height, unsigned char mean[3]);

#ifdef __cplusplus
}
#endif

#endif /* IMAGEFX_H */
