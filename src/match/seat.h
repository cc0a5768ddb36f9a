#pragma once

// Who sits on a seat and where: the numbers, area, colour and accessories a seat's markers read of
// it. Player (the seat with its turn state and markers) derives from it, so a marker depends on this
// small type and never on the seat that commands it.

#include <array>

#include "match/rules/match_vocabulary.h"

namespace match {

class Seat {
 public:
  int userId = IngameVariables::EmptyPlayerUserId;
  int listIndex = 0;        // place in the match's seat list (the rules' seat number)
  int colorIndex = 0;
  int serverZoneIndex = 0;  // online: the zone the server calls this seat
  IngameVariables::BoardArea ownArea = IngameVariables::BoardArea::Area1;
  std::array<int, 3> m_equipData{};  // head, face, necklace

  bool isEmpty() const { return userId == IngameVariables::EmptyPlayerUserId; }

 protected:
  Seat() = default;
  explicit Seat(int id) : userId(id) {}
  ~Seat() = default;
};

}  // namespace match
