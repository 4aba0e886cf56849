// The program's network, set up once at start, before any window or send exists.
#pragma once

namespace qevxml {

// Sends go through the proxy the system names (its settings, or http_proxy and the like).
void UseSystemProxy();

}  // namespace qevxml
