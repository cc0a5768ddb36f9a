/*
 * Each override hands its own name to one helper, which appends it to a log the test owns, so the
 * order of entries is the order of calls.
 */
#pragma once

// A component that writes every life-cycle call into a shared log, for call-order tests.

#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/game_object.h"

namespace engine_test {

using Log = std::vector<std::string>;

class Recorder : public eng::Component {
 public:
  Recorder(Log* log, std::string label) : m_log(log), m_label(std::move(label)) {}

  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void Update() override { Note("Update"); }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }

  const std::string& label() const { return m_label; }

 private:
  // With the label "plain" this writes "plain.Awake"; with an empty label just "Awake".
  void Note(const char* what) { m_log->push_back(m_label.empty() ? what : m_label + "." + what); }

  // Not owned; it must outlive the component, because OnDestroy still writes to it.
  Log* m_log;
  std::string m_label;
};

}  // namespace engine_test
