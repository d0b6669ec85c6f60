#pragma once

#include <cstdint>

#include "core/link/controller_model.h"
#include "core/link/records.h"

namespace kolvat {

class CRS;

// The controller link: the one object through which the program reads and writes the
// controller's records and gives it work commands. Every operation is served by the built-in
// controller model; the serial port carries no traffic. Results: non-zero success, zero failure.
class HRD {
public:
  HRD(CRS& port, ControllerModel& model) : port_(port), model_(model) {}
  virtual ~HRD() = default;
  HRD(const HRD&) = delete;
  HRD& operator=(const HRD&) = delete;

  int EchoTest();
  int ReadCurData(CurData& dst);
  int ReadCurRegimData(RegimData& dst);
  int ReadEepRegimData(RegimData& dst, std::uint8_t n);
  int ReadEepParams(EepParams& dst);
  int WriteCurRegimData(const RegimData& src);
  int WriteEepRegimData(std::uint8_t n, const RegimData& src);
  int WriteParamData(const EepParams& src);
  int WriteWorkParamData(std::uint8_t code, std::uint16_t value);

  CRS& Port() const { return port_; }

private:
  CRS& port_;
  ControllerModel& model_;
};

}  // namespace kolvat
