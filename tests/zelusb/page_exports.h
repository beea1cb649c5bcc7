// The library's exports a page goes through, looked up in a library set, for
// tests and benchmarks that print from many threads.
#pragma once

#include "zelusb.h"
#include "zelusb/library_set.h"

namespace zel::test {

// Resolves the ten exports a page uses once, through LibrarySet::fn. fn throws runtime_error
// naming the first export it cannot find, so a set missing any of them fails here and not midway
// through a page. The pointers stay usable only while the set is alive, because its destructor
// unloads the library.
struct PageExports {
    explicit PageExports(const zel::test::LibrarySet& libs)
        : open(libs.fn<decltype(zelusb_open)>("zelusb_open")),
          close(libs.fn<decltype(zelusb_close)>("zelusb_close")),
          makeThread(libs.fn<decltype(zelusb_MakeThread)>("zelusb_MakeThread")),
          listup(libs.fn<decltype(zelusb_listupPrinter)>("zelusb_listupPrinter")),
          select(libs.fn<decltype(zelusb_selectPrinter)>("zelusb_selectPrinter")),
          setInfo(libs.fn<decltype(zelusb_setPrinterInfo)>("zelusb_setPrinterInfo")),
          imageformat(libs.fn<decltype(zelusb_imageformat)>("zelusb_imageformat")),
          startpage(libs.fn<decltype(zelusb_startpage)>("zelusb_startpage")),
          write(libs.fn<decltype(zelusb_write)>("zelusb_write")),
          endpage(libs.fn<decltype(zelusb_endpage)>("zelusb_endpage")) {}

    // Members are initialised in this declaration order, which the constructor's list follows.
    // Each one is a plain function pointer that threads can share.
    decltype(&zelusb_open) open;
    decltype(&zelusb_close) close;
    decltype(&zelusb_MakeThread) makeThread;
    decltype(&zelusb_listupPrinter) listup;
    decltype(&zelusb_selectPrinter) select;
    decltype(&zelusb_setPrinterInfo) setInfo;
    decltype(&zelusb_imageformat) imageformat;
    decltype(&zelusb_startpage) startpage;
    decltype(&zelusb_write) write;
    decltype(&zelusb_endpage) endpage;
};

} // namespace zel::test
