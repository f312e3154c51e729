/* Two GLFW 3.3 calls that raylib's web platform makes and emscripten's GLFW (3.2) lacks.
 * raylib reaches them only for resizable and high-DPI windows, which the game never asks for;
 * glfw_stand_ins.cpp gives them bodies that do nothing. raylib is compiled with this header
 * included first (cmake/dependencies.cmake). */
#ifndef KESTOVAL_GLFW_STAND_INS_H
#define KESTOVAL_GLFW_STAND_INS_H

#include <GLFW/glfw3.h>

#if GLFW_VERSION_MAJOR == 3 && GLFW_VERSION_MINOR < 3
#define KESTOVAL_GLFW_STAND_INS 1

#ifdef __cplusplus
extern "C" {
#endif

typedef void (*kestoval_content_scale_fun)(GLFWwindow* window, float xscale, float yscale);

void glfwSetWindowAttrib(GLFWwindow* window, int attrib, int value);
kestoval_content_scale_fun glfwSetWindowContentScaleCallback(GLFWwindow* window,
                                                             kestoval_content_scale_fun callback);

#ifdef __cplusplus
}
#endif

#endif
#endif
