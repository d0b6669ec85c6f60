/*
 * Forwards each controller-link operation to the ControllerModel given at construction and returns
 * its result unchanged, non-zero on success and zero on failure; the port reference is stored but
 * not used by these calls, so results depend only on the model's state, including its injected
 * failures.
 */
#include "core/link/hrd.h"

namespace kolvat {

// Every operation is served by the built-in controller model; the port is never touched.
int HRD::EchoTest() { return model_.EchoTest(); }
int HRD::ReadCurData(CurData& dst) { return model_.ReadCurData(dst); }
int HRD::ReadCurRegimData(RegimData& dst) { return model_.ReadCurRegimData(dst); }
int HRD::ReadEepRegimData(RegimData& dst, std::uint8_t n) { return model_.ReadEepRegimData(dst, n); }
int HRD::ReadEepParams(EepParams& dst) { return model_.ReadEepParams(dst); }
int HRD::WriteCurRegimData(const RegimData& src) { return model_.WriteCurRegimData(src); }
int HRD::WriteEepRegimData(std::uint8_t n, const RegimData& src) { return model_.WriteEepRegimData(n, src); }
int HRD::WriteParamData(const EepParams& src) { return model_.WriteParamData(src); }
int HRD::WriteWorkParamData(std::uint8_t code, std::uint16_t value) { return model_.WriteWorkParamData(code, value); }

}  // namespace kolvat
