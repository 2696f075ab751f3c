// The decoder libxml2 uses for documents declared as Shift-JIS: Windows code page 932 (through
// glibc's iconv "CP932"), so that 0x8160 reads as U+FF5E and the NEC and IBM rows (①, ㈱) are
// known. Plain SHIFT_JIS of iconv would read 0x8160 as U+301C and refuse those rows.
#include <errno.h>
#include <iconv.h>
#include <libxml/encoding.h>

#include "libxml_setup.h"

namespace xml::detail {

namespace {

// One converter per thread: the callback has no context of its own, and CP932 keeps no shift
// state, so a converter can be reused after a reset.
struct Converter {
    iconv_t cd = iconv_open("UTF-8", "CP932");
    ~Converter() {
        if (cd != iconv_t(-1)) iconv_close(cd);
    }
};

// libxml2's input contract: convert what fits, report in *inlen and *outlen how much was
// consumed and produced; a character cut off at the end of the chunk is left for the next
// call; -2 means bytes that are not CP932.
int cp932ToUtf8(unsigned char* out, int* outlen, const unsigned char* in, int* inlen) {
    thread_local Converter conv;
    if (conv.cd == iconv_t(-1) || !out || !outlen || !inlen) return -2;
    if (!in) {
        *inlen = 0;
        *outlen = 0;
        return 0;
    }
    iconv(conv.cd, nullptr, nullptr, nullptr, nullptr);
    char* ip = reinterpret_cast<char*>(const_cast<unsigned char*>(in));
    size_t il = size_t(*inlen);
    char* op = reinterpret_cast<char*>(out);
    size_t ol = size_t(*outlen);
    size_t r = iconv(conv.cd, &ip, &il, &op, &ol);
    int err = errno;
    *inlen = int(ip - reinterpret_cast<const char*>(in));
    *outlen = int(op - reinterpret_cast<char*>(out));
    if (r == size_t(-1) && err == EILSEQ) return -2;
    // EINVAL (a lead byte at the end of the chunk) and E2BIG (output full) are not errors: the
    // rest comes with the next call.
    return *outlen;
}

}  // namespace

void registerShiftJisHandlers() {
    // xmlNewCharEncodingHandler registers the handler; registered handlers are searched before
    // iconv, under the upper-cased name.
    for (const char* name :
         {"Shift-JIS", "Shift_JIS", "SJIS", "x-sjis", "Windows-31J", "MS_Kanji", "csShiftJIS"})
        xmlNewCharEncodingHandler(name, cp932ToUtf8, nullptr);
}

}  // namespace xml::detail
