// Bodies for the two GLFW calls that emscripten's GLFW lacks (see glfw_stand_ins.h): the game's
// window is neither resizable nor scaled for high DPI, so there is nothing for them to do.
#include "glfw_stand_ins.h"

#ifdef KESTOVAL_GLFW_STAND_INS

void glfwSetWindowAttrib(GLFWwindow* /*window*/, int /*attrib*/, int /*value*/) {}

kestoval_content_scale_fun
glfwSetWindowContentScaleCallback(GLFWwindow* /*window*/, kestoval_content_scale_fun /*callback*/) {
    return nullptr;
}

#endif
