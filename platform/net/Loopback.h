// Whether a host names this machine. Credentials may go over plain http or
// FTP without TLS only to such a host (a test peer, a local service).
#pragma once

#include <string>

// True for "localhost", 127.a.b.c (four decimal parts, each at most 255),
// "::1" and "[::1]"; any case.
bool IsLoopbackHost(const std::string& Host);
