#pragma once

#include <QFont>
#include <QIcon>
#include <QPixmap>
#include <functional>

class QPainter;

// What the screens draw for themselves instead of shipping image files, and their typeface.
namespace Desenho {

using Pintura = std::function<void(QPainter&)>;

// Verdana at a character height in pixels; where it is not installed Qt picks the closest
// sans-serif face.
QFont verdana(int pixels);

// A picture drawn on a square canvas of `unidades` × `unidades` and scaled to `lado` pixels, on
// a transparent background with smooth edges: the same drawing serves every size.
QPixmap imagem(int lado, double unidades, const Pintura& pintura);

// The same picture as an icon, sharp on normal and on double-density screens.
QIcon icone(int lado, double unidades, const Pintura& pintura);

} // namespace Desenho
