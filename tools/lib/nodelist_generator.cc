/*
 * Invents a nodelist text of a wanted size from a seed. Nodes are first shared out over a table of
 * places by weight, then the nets that received any are written in order of zone, region and net,
 * with Zone and Region lines where those change. All random choices come from one Inventor, so
 * adding, removing or reordering a draw changes everything generated after it. The lines have the
 * form that ParseNodelistText reads.
 */
#include "lib/nodelist_generator.h"

#include <algorithm>
#include <map>
#include <random>
#include <tuple>
#include <vector>

namespace vamo {
namespace {

// A net's share of the nodes is its weight over the sum of all weights: 14 of 91 for the first
// one. Every place needs its zone and region, as these decide where its net is written.
struct NetPlace {
  int zone, region, net, weight;
  const char* city;
  const char* phonePrefix;  // country and area code with its dashes
  int digits;               // subscriber number length
};

// The first nets carry most of the weight: a sample of a few hundred nodes
// is mostly the Bonn area and the rest of Germany.
constexpr NetPlace kPlaces[] = {
    {2, 24, 2426, 14, "Bonn", "49-228-", 6},
    {2, 24, 240, 8, "Bonn", "49-228-", 6},
    {2, 24, 2427, 4, "Bornheim", "49-2222-", 5},
    {2, 24, 2428, 4, "Siegburg", "49-2241-", 5},
    {2, 24, 2429, 3, "Meckenheim", "49-2225-", 5},
    {2, 24, 241, 7, "Koeln", "49-221-", 7},
    {2, 24, 2410, 8, "Berlin", "49-30-", 7},
    {2, 24, 2437, 5, "Muenchen", "49-89-", 7},
    {2, 24, 2448, 5, "Hamburg", "49-40-", 7},
    {2, 24, 2454, 3, "Frankfurt", "49-69-", 7},
    {2, 24, 2490, 3, "Stuttgart", "49-711-", 6},
    {2, 28, 280, 3, "Amsterdam", "31-20-", 7},
    {2, 29, 291, 2, "Bruxelles", "32-2-", 7},
    {2, 25, 250, 3, "London", "44-71-", 7},
    {2, 30, 301, 2, "Zuerich", "41-1-", 7},
    {2, 31, 310, 2, "Wien", "43-1-", 7},
    {2, 23, 230, 1, "Kobenhavn", "45-31-", 6},
    {2, 20, 201, 1, "Stockholm", "46-8-", 7},
    {2, 50, 5020, 1, "Moskva", "7-095-", 7},
    {1, 10, 102, 4, "Los Angeles", "1-213-", 7},
    {1, 13, 107, 3, "New York", "1-212-", 7},
    {1, 17, 105, 2, "Portland", "1-503-", 7},
    {3, 54, 640, 2, "Brisbane", "61-7-", 7},
    {4, 80, 801, 1, "Sao Paulo", "55-11-", 7},
};

constexpr const char* kFirstNames[] = {
    "Joe", "Anna", "Klaus", "Petra", "Uwe", "Sabine", "Juergen", "Monika",
    "Dirk", "Heike", "Frank", "Andrea", "Stefan", "Birgit", "Thomas", "Karin",
    "Michael", "Ute", "Ralf", "Gabi", "Jan", "Maren", "Bob", "Alice", "Pete",
    "Mary", "Hans", "Ingrid", "Wim", "Lotte", "Sean", "Olga"};
constexpr const char* kLastNames[] = {
    "Sysop", "Mueller", "Schmitz", "Becker", "Hoffmann", "Wagner", "Krause",
    "Schulte", "Kessler", "Brandt", "Vogel", "Lorenz", "Hartmann", "Franke",
    "Peters", "Lange", "O'Neill", "Smith", "Jansen", "De Vries", "Huber",
    "Gruber", "Nielsen", "Berg", "Ivanov", "Miller", "Walker", "Baker",
    "Kuhn", "Roth", "Winter", "Sommer"};
constexpr const char* kNameWords[] = {
    "Black", "Blue", "Rhine", "Seven", "Night", "Silver", "Dragon", "Byte",
    "Castle", "Harbour", "Valley", "Owl", "Phoenix", "Amiga", "Atari", "Modem",
    "Midnight", "Lighthouse", "Bits", "Echo", "Penguin", "Attic", "Tower",
    "Station", "Garden", "Bridge", "Moon", "Comet", "Cellar", "Express"};
constexpr const char* kNameEnds[] = {"BBS", "Box", "Mailbox", "Point",
                                     "Online", "Board", "Link", "Net"};
constexpr const char* kFlags[] = {"CM,XA,V32B,V42B", "XA,V32B,V42B",
                                  "CM,XA,HST,V32B", "XA", "CM,XA,V34,V42B",
                                  "MO", "XA,V32"};
// 9600 stands here three times and is drawn in three of seven cases. All values are multiples of
// 300, so they survive the compiled record's baud byte unchanged.
constexpr int kBauds[] = {9600, 9600, 9600, 2400, 14400, 19200, 38400};

class Inventor {
 public:
  explicit Inventor(std::uint32_t seed) : random_(seed) {}

  // Gives 0 to n - 1; n must be above zero, as it is the divisor.
  int Below(int n) { return static_cast<int>(random_() % static_cast<unsigned>(n)); }
  template <typename T, std::size_t N>
  const T& Any(const T (&items)[N]) { return items[Below(static_cast<int>(N))]; }

  // Blanks become underscores, as in "De_Vries", which the parser turns back.
  std::string Words(std::string text) {
    std::replace(text.begin(), text.end(), ' ', '_');
    return text;
  }
  std::string SystemName() {
    std::string name = Any(kNameWords);
    // One name in three gets a second word, possibly the same as the first. The longest possible
    // name has 29 characters and stays under the 39 a record keeps.
    if (Below(3) == 0) name += std::string(" ") + Any(kNameWords);
    return Words(name + " " + Any(kNameEnds));
  }
  std::string Sysop() { return Words(std::string(Any(kFirstNames)) + " " + Any(kLastNames)); }
  std::string Phone(const NetPlace& place) {
    std::string number = place.phonePrefix;
    // The first digit runs from 2 to 9, so a subscriber number never starts with 0 or 1.
    number += static_cast<char>('2' + Below(8));
    for (int d = 1; d < place.digits; ++d) number += static_cast<char>('0' + Below(10));
    return number;
  }
  std::string Line(const std::string& keyword, int number, const NetPlace& place,
                   bool unpublished = false) {
    // An empty keyword leaves a leading comma, the form of an ordinary node. The flags contain
    // commas of their own, which is harmless in last place because the parser uses only the first
    // seven fields.
    return keyword + "," + std::to_string(number) + "," + SystemName() + "," +
           Words(place.city) + "," + Sysop() + "," +
           (unpublished ? std::string("-Unpublished-") : Phone(place)) + "," +
           std::to_string(Any(kBauds)) + "," + Any(kFlags) + "\r\n";
  }

 private:
  std::mt19937 random_;
};

struct Net {
  // A copy, so that an extra net can take over a place's city and phone prefix under a number of
  // its own.
  NetPlace place;
  int nodes = 0;
};

}  // namespace

std::string GenerateNodelistText(int nodeCount, std::uint32_t seed) {
  Inventor invent(seed);
  constexpr int kPlaceCount = static_cast<int>(std::size(kPlaces));
  int totalWeight = 0;
  for (const NetPlace& place : kPlaces) totalWeight += place.weight;

  // A big list gets more nets of about 40 nodes each; the extra nets take
  // numbers from 10000 on, clear of the real ones.
  std::vector<Net> nets;
  for (const NetPlace& place : kPlaces) nets.push_back({place});
  // 2000 nodes make 50 nets, 26 of them extra; below 1000 nodes the table alone is enough.
  const int extraNets = std::max(0, nodeCount / 40 - kPlaceCount);
  for (int k = 0; k < extraNets; ++k) {
    NetPlace place = kPlaces[k % kPlaceCount];
    place.net = 10000 + k;
    nets.push_back({place});
  }
  // Every node falls into a net by the weight of its place.
  for (int i = 0; i < nodeCount; ++i) {
    // Walks the table, taking off weights until the pick falls inside one: 15 passes the first
    // weight of 14, leaves 1 and lands in the second place. As pick starts below totalWeight, p
    // stays inside the table.
    int pick = invent.Below(totalWeight);
    int p = 0;
    while (pick >= kPlaces[p].weight) pick -= kPlaces[p++].weight;
    // The copies of place p lie kPlaceCount apart in nets. With 50 nets, place 0 has three, at 0,
    // 24 and 48, while place 2 has two, at 2 and 26.
    const int copies = 1 + (static_cast<int>(nets.size()) - 1 - p) / kPlaceCount;
    nets[p + kPlaceCount * invent.Below(copies)].nodes++;
  }

  // Holds pointers into nets, which must not grow from here on. Nets without nodes are left out
  // and so get no Host line.
  std::map<std::tuple<int, int, int>, const Net*> ordered;
  for (const Net& net : nets)
    if (net.nodes > 0) ordered[{net.place.zone, net.place.region, net.place.net}] = &net;

  std::string text =
      ";A Nodelist of an invented FidoNet for the VAMO sample -- Day number 350\r\n"
      ";A\r\n";
  int zone = -1, region = -1;
  for (const auto& [key, net] : ordered) {
    const NetPlace& place = net->place;
    if (place.zone != zone) {
      zone = place.zone;
      // Makes the first net of a new zone write its Region line even if the region number were the
      // same as before.
      region = -1;
      text += ";S\r\n" + invent.Line("Zone", zone, place);
    }
    if (place.region != region) {
      region = place.region;
      text += invent.Line("Region", region, place);
    }
    text += invent.Line("Host", place.net, place);
    int node = 0;
    for (int n = 0; n < net->nodes; ++n) {
      // The step is at least 1, so numbers rise within a net and none repeats or meets the host's
      // 0. The first three steps can be up to 100, later ones up to 4.
      node += 1 + invent.Below(n < 3 ? 100 : 4);
      // Pvt, Hold and Down each get one node in forty and take precedence over Hub, which
      // otherwise goes to every tenth node.
      const int kind = invent.Below(40);
      if (kind == 0)
        text += invent.Line("Pvt", node, place, true);
      else if (kind == 1)
        text += invent.Line("Hold", node, place);
      else if (kind == 2)
        text += invent.Line("Down", node, place);
      else if (n % 10 == 0)
        text += invent.Line("Hub", node, place);
      else
        text += invent.Line("", node, place);
      // One node in twelve gets one to three points. They must directly follow their node, because
      // a Point line names only its own number.
      if (invent.Below(12) == 0) {
        const int points = 1 + invent.Below(3);
        for (int point = 1; point <= points; ++point)
          text += invent.Line("Point", point, place);
      }
    }
  }
  // The DOS end-of-file character; the parser skips a line that starts with it.
  text += "\x1a";
  return text;
}

}  // namespace vamo
