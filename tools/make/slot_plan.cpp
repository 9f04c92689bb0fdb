#include "slot_plan.h"

std::vector<int> PlanSlots(int pictures, int slots) {
  std::vector<int> plan;
  if (pictures <= 0) return plan;
  for (int slot = 0; slot < slots; ++slot) {
    // The slot's centre, mapped onto the pictures: both cases in one rule.
    plan.push_back(int((long(2 * slot + 1) * pictures) / (2L * slots)));
  }
  return plan;
}
