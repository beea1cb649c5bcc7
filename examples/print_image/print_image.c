/*
 * print_image: prints one image with libzelusb.so, the way an application
 * does it. The image is a binary PPM file (P6, 8 bits per channel) of exactly
 * the size of one of the printer's single-image media; convert a photograph
 * with, for example, "pnmscale" or "convert photo.jpg -resize 1844x1240! a.ppm".
 *
 *   print_image IMAGE.ppm [SERIAL]
 *
 * Build against an installed zelusb:
 *   cc print_image.c $(pkg-config --cflags --libs zelusb zelresult) -o print_image
 * or with CMake: find_package(Zelusb) and link Zelusb::zelusb Zelusb::zelresult.
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <zelresult.h>
#include <zelusb.h>

static int fail(const char *what, unsigned short code) {
    char line[256];
    zelresult_describe(code, line, sizeof line);
    fprintf(stderr, "print_image: %s: %s\n", what, line);
    return 1;
}

/* Reads a P6 PPM file with a maximum value of 255; NULL when it cannot. */
static unsigned char *read_ppm(const char *path, unsigned *width, unsigned *height) {
    FILE *file = fopen(path, "rb");
    unsigned char *pixels = NULL;
    unsigned max = 0;
    if (!file) return NULL;
    if (fscanf(file, "P6 %u %u %u", width, height, &max) == 3 && max == 255 && fgetc(file) != EOF &&
        *width > 0 && *height > 0 && *width <= 8194 && *height <= 8194) {
        size_t size = (size_t)*width * *height * 3;
        pixels = malloc(size);
        if (pixels && fread(pixels, 1, size, file) != size) {
            free(pixels);
            pixels = NULL;
        }
    }
    fclose(file);
    return pixels;
}

/* Finds the single-image medium of the image's size in the printer's media
 * list and makes it the page format. */
static int select_medium(unsigned width, unsigned height, unsigned short *result) {
    unsigned char list[256];
    unsigned int length = sizeof list;
    if (!zelusb_getPrinterInfo(0 /* media list */, list, &length) || length < 3) {
        *result = ZELUSB_E_PAPER_SIZE;
        return 0;
    }
    for (unsigned i = 0; i < list[2] && 3 + 10 * (i + 1) <= length; ++i) {
        const unsigned char *entry = list + 3 + 10 * i;
        const unsigned entry_width = entry[1] | (unsigned)entry[2] << 8;
        const unsigned entry_height = entry[3] | (unsigned)entry[4] << 8;
        if (entry_width == width && entry_height == height && entry[6] == 0) {
            unsigned int request_length = 10;
            return zelusb_setPrinterInfo(0, entry, &request_length, result);
        }
    }
    *result = ZELUSB_E_PAPER_SIZE;
    return 0;
}

int main(int argc, char **argv) {
    unsigned width = 0, height = 0;
    unsigned short code = 0, page = 0;
    unsigned char *pixels;
    int status = 1;

    if (argc < 2 || argc > 3) {
        fprintf(stderr, "usage: print_image IMAGE.ppm [SERIAL]\n");
        return 2;
    }
    pixels = read_ppm(argv[1], &width, &height);
    if (!pixels) {
        fprintf(stderr, "print_image: %s: not a readable P6 PPM image\n", argv[1]);
        return 1;
    }
    if (!zelusb_open(&code)) {
        status = fail("cannot open the printers", code);
    } else if (argc == 3 && strlen(argv[2]) == ZELUSB_SERIAL_SIZE &&
               !zelusb_selectPrinterSN((const unsigned char *)argv[2], &code)) {
        status = fail("no such printer", code);
    } else if (!select_medium(width, height, &code)) {
        status = fail("no medium of the image's size", code);
    } else if (!zelusb_imageformat(3 /* R,G,B */, 3, 8, (unsigned short)width, (unsigned short)height, NULL, &code)) {
        status = fail("image format refused", code);
    } else if (!zelusb_startpage(0, &page, &code)) {
        status = fail("cannot start the page", code);
    } else {
        unsigned int length = width * height * 3;
        if (zelusb_write(pixels, &length, &code))
            status = 0;
        else
            fail("the page could not be sent", code);
        zelusb_endpage(NULL);  /* always: it gives the printer back */
        if (status == 0) printf("page %u sent\n", page);
    }
    zelusb_close();
    free(pixels);
    return status;
}
