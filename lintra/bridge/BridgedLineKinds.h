#pragma once
// Library load: the start exports learn the controls of lines behind a network controller.

namespace lintra::bridge {

void RegisterBridgedLines();

}  // namespace lintra::bridge
