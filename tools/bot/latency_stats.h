#pragma once

// Latency samples and their percentiles.

#include <cstddef>
#include <string>
#include <vector>

namespace bot {

class LatencyStats {
 public:
  void Add(double milliseconds) { m_samples.push_back(milliseconds); }
  std::size_t Count() const { return m_samples.size(); }
  // The value below which the given share (0..1) of the samples lie (nearest rank); 0 without samples.
  double Percentile(double share) const;
  double Max() const;

 private:
  mutable std::vector<double> m_samples;
  mutable bool m_sorted = false;
};

}  // namespace bot
