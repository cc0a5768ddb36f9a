/*
 * Picks percentiles and the maximum out of the collected samples, giving 0 without any.
 */
#include "latency_stats.h"

#include <algorithm>
#include <cmath>

namespace bot {

double LatencyStats::Percentile(double share) const {
  if (m_samples.empty()) return 0;
  std::sort(m_samples.begin(), m_samples.end());
  // With five samples and share 0.5, 2.5 rounds up to rank 3, so index 2.
  const double rank = std::ceil(std::clamp(share, 0.0, 1.0) * static_cast<double>(m_samples.size()));
  const std::size_t index = rank < 1 ? 0 : static_cast<std::size_t>(rank) - 1;
  return m_samples[std::min(index, m_samples.size() - 1)];
}

double LatencyStats::Max() const {
  return m_samples.empty() ? 0 : *std::max_element(m_samples.begin(), m_samples.end());
}

}  // namespace bot
