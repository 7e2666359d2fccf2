#pragma once
// Invents a FidoNet nodelist text of a given size: zones, regions, nets with
// their hosts, hubs and nodes, some private, held or down, and some points,
// with made-up system names, sysops and phone numbers. Zone 2 is mostly
// German numbers, with other European countries and a few other zones. The
// same seed gives the same text. For the sample mailer directory and the
// benchmark.

#include <cstdint>
#include <string>

namespace vamo {

std::string GenerateNodelistText(int nodeCount, std::uint32_t seed);

}  // namespace vamo
