#pragma once

namespace app {

// What the game is made of above its core: each layer's services, installed through
// game::BootServices before the boot. `main` calls it, and so does every test that wants the whole
// game; no layer installs anything of its own accord. Calling it again installs fresh services.
void Compose();

}  // namespace app
