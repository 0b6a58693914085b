// The libjpeg error manager of everything here that reads or writes JPEG: libjpeg's own
// ends the process on an error, this one jumps back to the caller with the message kept.
//
//   tk::JpegErrors errors;
//   cinfo.err = tk::installJpegErrors(errors, tk::JpegWarnings::Fail);
//   if (setjmp(errors.jump)) { /* destroy cinfo, report errors.message */ }
//
// Whatever lives across the setjmp must have no destructor to skip and must not be a
// register-held local changed after it.
#pragma once

#include <csetjmp>
#include <cstdio> // jpeglib.h needs FILE
#include <jpeglib.h>

namespace tk {

struct JpegErrors {
    jpeg_error_mgr base; // first, so libjpeg's pointer to it is a pointer to the whole
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// What libjpeg's warnings mean to the caller: a decoder that must not show damaged data
// fails on them (a truncated file warns), an encoder of its own pictures has none to heed.
enum class JpegWarnings { Fail, Ignore };

namespace jpeg_errors_detail {

[[noreturn]] inline void fail(j_common_ptr cinfo)
{
    auto* errors = reinterpret_cast<JpegErrors*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, errors->message);
    std::longjmp(errors->jump, 1);
}

inline void failOnWarning(j_common_ptr cinfo, int level)
{
    if (level < 0) fail(cinfo);
}

inline void ignoreMessage(j_common_ptr, int) {}

} // namespace jpeg_errors_detail

// Fills `errors` in and returns what goes into the codec's `err`.
inline jpeg_error_mgr* installJpegErrors(JpegErrors& errors, JpegWarnings warnings)
{
    jpeg_error_mgr* manager = jpeg_std_error(&errors.base);
    manager->error_exit = jpeg_errors_detail::fail;
    manager->emit_message =
        warnings == JpegWarnings::Fail ? jpeg_errors_detail::failOnWarning : jpeg_errors_detail::ignoreMessage;
    errors.message[0] = '\0';
    return manager;
}

} // namespace tk
