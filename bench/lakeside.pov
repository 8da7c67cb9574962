// The lakeside benchmark scene for POV-Ray 3.7, the peer's version of the Lakeside benchmark of
// AnchorLandscapeBench.cpp: the anchor landscape's terrain, sky and fog with a lake that reflects half,
// a chrome ball, a glass ball, a gold torus, a sun 12 degrees up and a warm point light 3.5 units above
// the water. Run from the folder that holds the anchor's terrain.pgm:
//   povray +I<this file> +FN -D -V +W800 +H600 +A0.3 +AM1 +R3 +WT1 +Oout.png
#version 3.7;

global_settings {
  assumed_gamma 1.0
  max_trace_level 5
  ambient_light rgb 1
}

camera {
  perspective
  location <0, 16, -62>
  look_at  <0, 7, 20>
  right    x*image_width/image_height
  angle    60
}

// The anchor's sun direction lowered to 12 degrees above the horizon.
light_source {
  <933.6, 207.9, -291.8>
  color rgb <1.0, 0.95, 0.85> * 1.25
  parallel
  point_at <0, 0, 0>
}

// A lamp close above the lake, without fall-off.
light_source {
  <0, 6, -20>
  color rgb <1.0, 0.8, 0.6> * 0.6
}

sky_sphere {
  pigment {
    gradient y
    color_map {
      [0.00 color rgb <0.80, 0.84, 0.90>]
      [0.50 color rgb <0.80, 0.84, 0.90>]
      [0.56 color rgb <0.62, 0.74, 0.90>]
      [1.00 color rgb <0.18, 0.36, 0.78>]
    }
    scale 2
    translate -1
  }
}

fog {
  fog_type   2
  distance   90
  color      rgb <0.80, 0.84, 0.90>
  fog_offset 3
  fog_alt    4
}

height_field {
  pgm "terrain.pgm"
  pigment {
    gradient y
    color_map {
      [0.00 color rgb <0.76, 0.70, 0.50>]
      [0.18 color rgb <0.30, 0.50, 0.18>]
      [0.45 color rgb <0.22, 0.38, 0.14>]
      [0.65 color rgb <0.45, 0.38, 0.28>]
      [0.85 color rgb <0.55, 0.52, 0.50>]
      [0.95 color rgb <0.95, 0.95, 0.97>]
    }
  }
  finish { ambient 0.12 diffuse 0.75 }
  translate <-0.5, 0, -0.5>
  scale <100, 20, 100>
}

// The lake: reflects half of what it sees.
plane {
  y, 2.5
  pigment { color rgb <0.16, 0.30, 0.42> }
  finish { ambient 0.12 diffuse 0.6 reflection 0.5 }
}

sphere { <-6, 4.0, -16>, 3.0                 // chrome ball standing in the lake
  pigment { color rgb <0.08, 0.08, 0.09> }
  finish { ambient 0.05 diffuse 0.2 specular 0.8 roughness 0.01 reflection 0.85 }
}
sphere { <3, 4.3, -24>, 1.8                  // glass ball
  pigment { color rgbf <1, 1, 1, 0.9> }
  finish { ambient 0 diffuse 0.05 specular 0.6 roughness 0.01 reflection 0.05 }
  interior { ior 1.5 }
}
torus { 2.2, 0.6                             // gold ring lying on the water
  pigment { color rgb <0.85, 0.65, 0.25> }
  finish { ambient 0.12 diffuse 0.7 specular 0.5 roughness 0.02 reflection 0.2 }
  translate <1.5, 2.9, -12>
}
