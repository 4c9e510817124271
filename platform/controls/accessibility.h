#pragma once

// Gives the layer's own widgets their roles for screen readers: the form is an application
// window and the image control a picture, rather than anonymous containers.
void RegisterAccessibleRoles();
