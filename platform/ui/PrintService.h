// Whether the system's print service (CUPS) is there to ask. The GTK print
// machinery waits without end for a printer list that a missing service
// never sends, so a print without a dialog asks this first.
#pragma once

#include <string>

// Where the print service listens: CUPS_SERVER, else the ServerName of the
// user's or the system's client.conf, else empty (the local defaults).
std::string PrintServerSetting();

// True when the print service accepts a connection within timeoutMs
// milliseconds: the named server ("/path" a local socket, "host[:port]"
// TCP, port 631 by default), or with none named the local socket
// /run/cups/cups.sock or localhost:631.
bool PrintServiceAnswers(int timeoutMs = 2000);
