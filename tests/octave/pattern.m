function image = pattern(h, w, s)
  % Picture s of the known answers (see known_answers_test.cpp).
  [x, y, k] = meshgrid(0:w-1, 0:h-1, 0:2);
  image = uint8(mod(floor(x.^2 / 4) + floor(y.^2 / 3) + 3 * x .* (k + 1) + 5 * y * s + ...
                    mod(x .* y .* (k + s), 23), 256));
end
