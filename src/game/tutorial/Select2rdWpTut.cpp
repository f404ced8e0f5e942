#include "game/tutorial/Select2rdWpTut.h"

namespace ll {

void Select2rdWpTut::SetUp() {}

}  // namespace ll
