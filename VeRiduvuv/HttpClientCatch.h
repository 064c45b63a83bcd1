#pragma once
// Inside HttpClient's own files only: the catch-all of a client method, which
// writes the downloader's catch line and fails the request with detail 1 and
// "HttpClient::" + the method's name.
#define HC_CATCH(method)            \
  catch (...) {                     \
    CatchAndFire(method, __LINE__); \
  }
