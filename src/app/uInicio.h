#pragma once

// The program: connection, data module, access check, main window and the message loop.
// Returns the process exit code. The application object must exist.
int ExecutarPrograma();
