#pragma once
// The Sleuth Kit installs the headers of its FAT and ISO 9660 structures, but not the internal
// header they begin with. This stands in for it: the public library header, and the three
// Unicode names those headers use in declarations that are never called from here; and the two
// allocation functions of its internal image header.
#include <tsk/libtsk.h>

// The allocation of an image header, for a reader of image bytes given to tsk_img_open_external:
// exported by the library, declared in its internal image header.
extern "C" {
void* tsk_img_malloc(size_t length);
void tsk_img_free(void* pointer);
}

typedef unsigned short UTF16;
typedef unsigned char UTF8;
typedef enum { TSKconversionOK, TSKsourceExhausted, TSKtargetExhausted, TSKsourceIllegal } TSKConversionResult;
