#pragma once

// The device's model and operating system as the support mail reports them.

#include <string>

namespace DeviceInfo {

std::string Model();            // the machine ("x86_64 desktop")
std::string OperatingSystem();  // the system and its release ("Linux 6.1.0")

}  // namespace DeviceInfo
