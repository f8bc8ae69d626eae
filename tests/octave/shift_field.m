function ann = shift_field(h, w, dx, dy)
  % The field that matches every position with the one dx right of it and dy below it.
  [x, y] = meshgrid(0:w-1, 0:h-1);
  ann = int32(cat(3, x + dx, y + dy, zeros(h, w)));
end
